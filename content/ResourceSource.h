// Writing data as C++ source: the byte tables of the resource files that make-content generates for the
// plug-ins to compile in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// Appends "const unsigned char name[] = { ... };" with the bytes, sixteen to a line.
void AppendByteTable(std::string& source, const std::string& name, const std::vector<std::uint8_t>& bytes);

} // namespace content
