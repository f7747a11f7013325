// A fresh temporary folder per test, removed with everything in it afterwards; shared by the kernel tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tonalith-kernel-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        m_Path = made != nullptr ? made : "";
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(m_Path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_Path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    std::string operator/(const std::string& relative) const { return m_Path + "/" + relative; }

    // Writes a file (making its folders) and answers its full path.
    std::string Write(const std::string& relative, const std::string& content) const {
        const std::filesystem::path path = m_Path + "/" + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    std::string Read(const std::string& relative) const {
        std::ifstream file(m_Path + "/" + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

  private:
    std::string m_Path;
};
