// INI file parsing and editing with the rules of the Windows profile calls: names without regard to case,
// blanks around names and values ignored, the first of two equal sections or keys wins, ';' starts a comment.
#include "ini_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/paths.h"
#include "regular_file.h"

namespace platform::detail {
namespace {

// Only spaces and tabs are trimmed.
std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The name of a "[name]" line; nullopt for any other line (a '[' without ']' is no header).
std::optional<std::string_view> HeaderName(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    // Text after the first ']' is ignored, so "[Main] ; note" names Main.
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    // Blanks inside the brackets are trimmed too: "[ Main ]" names Main.
    return Trim(line.substr(1, close - 1));
}

struct Entry {
    std::string_view key;
    std::string_view value;
};

// The key and value of a "key=value" line; nullopt for comments, headers and lines without '='.
std::optional<Entry> EntryOf(std::string_view line) {
    const std::string_view trimmed = Trim(line);
    // A line starting with '[' is never an entry, so "[x=1" is neither a key nor a header.
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[')
        return std::nullopt;
    // The first '=' splits the line, so "a=b=c" gives key a and value b=c.
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return Entry{Trim(trimmed.substr(0, equals)), Trim(trimmed.substr(equals + 1))};
}

// Strips one pair of matching quotes: "x" in double quotes gives x, while an unmatched or mixed
// pair such as 'x" stays as it is.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

bool IsBlank(std::string_view line) {
    return Trim(line).empty();
}

} // namespace

bool IniDocument::Load(const std::string& path) {
    // Clearing first means a failed load leaves an empty document.
    m_Lines.clear();
    std::vector<std::uint8_t> bytes;
    if (!ReadRegularFile(path.c_str(), bytes))
        return false;
    const std::string text(bytes.begin(), bytes.end());
    std::size_t start = 0;
    // Splits on '\n' and drops one trailing '\r', so both "\r\n" and "\n" endings load; a final
    // newline adds no empty line.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        m_Lines.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

bool IniDocument::Save(const std::string& path) const {
    std::string text;
    for (const std::string& line : m_Lines) {
        text += line;
        text += "\r\n";
    }
    // Written beside the file and renamed over it, so that a failed write never leaves half a profile.
    static std::atomic<unsigned> serial{0};
    // The process id and a per-process counter keep temporary names apart across processes and
    // threads; O_EXCL makes a clash fail instead of sharing a file.
    const std::string temporary =
        path + ".~" + std::to_string(getpid()) + "." + std::to_string(serial.fetch_add(1)) + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    struct stat existing {};
    // An existing profile's permission bits carry over to the replacement; a new file gets 0666
    // less the umask.
    if (stat(path.c_str(), &existing) == 0)
        fchmod(fd, existing.st_mode & 07777);
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        // An error or a zero-byte write stops the loop; the short count is caught below.
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    // close runs only when every byte was written, since && skips it otherwise; a failing close
    // also counts as incomplete.
    const bool complete = written == text.size() && close(fd) == 0;
    if (!complete || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // When only the rename failed, fd was already closed above.
        if (!complete)
            close(fd);
        // The temporary file is removed on every failure, leaving the old profile in place.
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<IniDocument::Range> IniDocument::FindSection(std::string_view section) const {
    const std::string_view wanted = Trim(section);
    // The first header whose trimmed name matches without regard to case wins, so later sections
    // of the same name are unreachable.
    for (std::size_t i = 0; i < m_Lines.size(); ++i) {
        const auto name = HeaderName(m_Lines[i]);
        if (!name || !EqualsNoCase(*name, wanted))
            continue;
        std::size_t end = i + 1;
        // A section runs to the next header line or the end of the document; blank lines and
        // comments in between belong to it.
        while (end < m_Lines.size() && !HeaderName(m_Lines[end]))
            ++end;
        return Range{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> IniDocument::FindKey(const Range& range, std::string_view key) const {
    const std::string_view wanted = Trim(key);
    // Starts after the header and stops before range.end, so keys of later sections never match.
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        const auto entry = EntryOf(m_Lines[i]);
        if (entry && EqualsNoCase(entry->key, wanted))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::GetValue(std::string_view section, std::string_view key) const {
    const auto range = FindSection(section);
    if (!range)
        return std::nullopt;
    const auto line = FindKey(*range, key);
    if (!line)
        return std::nullopt;
    // EntryOf cannot fail here, because FindKey only returns lines that are entries.
    return std::string(Unquote(EntryOf(m_Lines[*line])->value));
}

std::vector<std::string> IniDocument::SectionNames() const {
    std::vector<std::string> names;
    for (const std::string& line : m_Lines) {
        if (const auto name = HeaderName(line))
            names.emplace_back(*name);
    }
    return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
    std::vector<std::string> names;
    const auto range = FindSection(section);
    if (!range)
        return names;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        if (const auto entry = EntryOf(m_Lines[i]))
            names.emplace_back(entry->key);
    }
    return names;
}

bool IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    const auto range = FindSection(section);
    if (!range) {
        // A new section goes at the end, after one blank line unless the last line is already
        // blank.
        if (!m_Lines.empty() && !IsBlank(m_Lines.back()))
            m_Lines.emplace_back();
        m_Lines.push_back("[" + std::string(Trim(section)) + "]");
        // The value is stored exactly as given: not trimmed and not quoted.
        m_Lines.push_back(std::string(Trim(key)) + "=" + std::string(value));
        return true;
    }
    if (const auto line = FindKey(*range, key)) {
        // The key keeps its spelling and case from the file, and blanks around '=' are dropped. If
        // the rebuilt line equals the old one, nothing has changed and the call answers false.
        std::string replaced = std::string(EntryOf(m_Lines[*line])->key) + "=" + std::string(value);
        if (replaced == m_Lines[*line])
            return false;
        m_Lines[*line] = std::move(replaced);
        return true;
    }
    std::size_t insertAt = range->end;
    // New keys go after the section's last non-blank line, so blank lines before the next section
    // stay below; e.g. header at 0, a=1 at 1, a blank at 2 and end 3 insert at 2.
    while (insertAt > range->header + 1 && IsBlank(m_Lines[insertAt - 1]))
        --insertAt;
    m_Lines.insert(m_Lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                   std::string(Trim(key)) + "=" + std::string(value));
    return true;
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
    const auto range = FindSection(section);
    if (!range)
        return false;
    const auto line = FindKey(*range, key);
    if (!line)
        return false;
    // Only the first matching key is removed; a duplicate later in the section then becomes the
    // one found.
    m_Lines.erase(m_Lines.begin() + static_cast<std::ptrdiff_t>(*line));
    return true;
}

bool IniDocument::DeleteSection(std::string_view section) {
    const auto range = FindSection(section);
    if (!range)
        return false;
    // Removes the header and everything up to the next header, including trailing blanks and
    // comments; a later section of the same name then becomes the first.
    m_Lines.erase(m_Lines.begin() + static_cast<std::ptrdiff_t>(range->header),
                  m_Lines.begin() + static_cast<std::ptrdiff_t>(range->end));
    return true;
}

} // namespace platform::detail
