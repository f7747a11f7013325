// Byte tables and resource tables as C++ source text.
#include "content/ResourceSource.h"

#include <algorithm>
#include <cstdio>

namespace content {

void AppendByteTable(std::string& source, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // Each byte is written as " 0xNN," in upper-case hex, the last one included, with a new
    // indented line before every sixteenth byte; the 8-character buffer holds the 6 characters
    // plus the terminator.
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

namespace {

const char* TypeName(unsigned type) {
    // Any type other than cursor, menu or dialog is named "Bitmap".
    switch (type) {
    case kResourceCursor:
        return "Cursor";
    case kResourceMenu:
        return "Menu";
    case kResourceDialog:
        return "Dialog";
    default:
        return "Bitmap";
    }
}

std::string TableName(const BuiltResource& resource) {
    // For example "kCursor675"; two resources with the same type and id would give the same name
    // twice.
    return std::string("k") + TypeName(resource.type) + std::to_string(resource.id);
}

} // namespace

std::string ResourceTableSource(const std::vector<BuiltResource>& resources, const std::string& comment,
                                const std::string& header, const std::string& tableName) {
    std::string source;
    std::size_t start = 0;
    // The comment is cut at each '\n' into "// " lines: "a\nb" gives two lines, a trailing '\n'
    // adds no empty line, and an empty comment gives none.
    while (start < comment.size()) {
        const std::size_t end = std::min(comment.find('\n', start), comment.size());
        source += "// " + comment.substr(start, end - start) + "\n";
        start = end + 1;
    }
    source += "#include \"" + header + "\"\n\nnamespace {\n";
    for (const BuiltResource& resource : resources)
        AppendByteTable(source, TableName(resource), resource.bytes);
    source +=
        "} // namespace\n\nnamespace content {\nconst platform::ResourceEntry " + tableName + "[] = {\n";
    for (const BuiltResource& resource : resources) {
        const std::string table = TableName(resource);
        // Each entry reads, for example, {1u, 675u, kCursor675, sizeof kCursor675}, in the same
        // order as the byte tables.
        source += "    {" + std::to_string(resource.type) + "u, " + std::to_string(resource.id) + "u, " +
                  table + ", sizeof " + table + "},\n";
    }
    source += "};\n} // namespace content\n";
    return source;
}

} // namespace content
