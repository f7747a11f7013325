// Writing data as C++ source: the resource files that make-content generates for the plug-ins to compile in,
// byte tables and the entries of a module's resource table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// Resource types as a module's table numbers them.
inline constexpr unsigned kResourceCursor = 1;
inline constexpr unsigned kResourceBitmap = 2;
inline constexpr unsigned kResourceMenu = 4;
inline constexpr unsigned kResourceDialog = 5;

struct BuiltResource {
    unsigned type;
    unsigned id;
    std::vector<std::uint8_t> bytes; // in the format the platform's resource table documents
};

// Appends "const unsigned char name[] = { ... };" with the bytes, sixteen to a line.
void AppendByteTable(std::string& source, const std::string& name, const std::vector<std::uint8_t>& bytes);

// A generated source file: the comment (one line per '\n'), the include of the header that declares the
// table, a byte table per resource and `const platform::ResourceEntry tableName[]` in namespace content.
std::string ResourceTableSource(const std::vector<BuiltResource>& resources, const std::string& comment,
                                const std::string& header, const std::string& tableName);

} // namespace content
