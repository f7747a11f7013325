// Byte images for the parser tests: joining pieces, text as bytes, and writing them to and reading them from
// the temporary folder of a test (the kernel tests' TempFolder).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/temp_folder.h"
#include "platform/types.h"

namespace parser_test {

using Bytes = std::vector<BYTE>;

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

inline Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

} // namespace parser_test

// Writes the bytes as a file of the folder and answers its full path.
inline std::string WriteFixture(const TempFolder& folder, const std::string& name,
                                const parser_test::Bytes& bytes) {
    return folder.Write(name, std::string(bytes.begin(), bytes.end()));
}

inline parser_test::Bytes ReadFixture(const TempFolder& folder, const std::string& name) {
    const std::string content = folder.Read(name);
    return parser_test::Bytes(content.begin(), content.end());
}
