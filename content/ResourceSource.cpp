// Byte tables as C++ source text.
#include "content/ResourceSource.h"

#include <cstdio>

namespace content {

void AppendByteTable(std::string& source, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    source += "const unsigned char " + name + "[] = {";
    char number[8];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 16 == 0)
            source += "\n   ";
        std::snprintf(number, sizeof number, " 0x%02X,", unsigned(bytes[i]));
        source += number;
    }
    source += "\n};\n";
}

} // namespace content
