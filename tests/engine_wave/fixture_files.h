// Byte images written to and read from the temporary folder of a parser test (the kernel tests' TempFolder).
#pragma once

#include <string>
#include <vector>

#include "platform/temp_folder.h"
#include "platform/types.h"

// Writes the bytes as a file of the folder and answers its full path.
inline std::string WriteFixture(const TempFolder& folder, const std::string& name,
                                const std::vector<BYTE>& bytes) {
    return folder.Write(name, std::string(bytes.begin(), bytes.end()));
}

inline std::vector<BYTE> ReadFixture(const TempFolder& folder, const std::string& name) {
    const std::string content = folder.Read(name);
    return std::vector<BYTE>(content.begin(), content.end());
}
