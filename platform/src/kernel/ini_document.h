// An INI file held as its lines, with lookups and edits that keep every line they do not touch; internal to
// the profile calls.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

class IniDocument {
  public:
    // Reads the file; false when it does not exist or cannot be read (the document is then empty).
    bool Load(const std::string& path);
    // Replaces the file with the document in one step; lines end in "\r\n". False when it cannot be written.
    bool Save(const std::string& path) const;

    // The value of key in the first section of that name, trimmed, one pair of enclosing quotes removed.
    std::optional<std::string> GetValue(std::string_view section, std::string_view key) const;
    std::vector<std::string> SectionNames() const;
    // Key names of the first section of that name; empty when there is no such section.
    std::vector<std::string> KeyNames(std::string_view section) const;

    // Each answers whether anything changed.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);

  private:
    struct Range {
        std::size_t header; // the line of "[section]"
        std::size_t end;    // one past the section's last line
    };
    std::optional<Range> FindSection(std::string_view section) const;
    std::optional<std::size_t> FindKey(const Range& range, std::string_view key) const;

    std::vector<std::string> m_Lines;
};

} // namespace platform::detail
