// A fresh temporary folder per test, removed with everything in it afterwards; shared by the kernel tests.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tonalith-kernel-XXXXXX").string();
        // Without a folder of its own a test would write where the empty path leads: it stops here instead.
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "no temporary folder " + pattern);
        m_Path = pattern;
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
