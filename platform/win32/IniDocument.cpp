#include "platform/win32/IniDocument.h"

#include <strings.h>

namespace ktwin32 {
namespace {

constexpr size_t npos = std::string::npos;

// The name of a section header line ("[name]"), false for other lines.
bool HeaderName(const std::string& line, std::string& name)
{
    const std::string text = TrimBlanks(line);
    if (text.empty() || text[0] != '[') return false;
    const size_t close = text.find(']');
    name = TrimBlanks(text.substr(1, close == npos ? npos : close - 1));
    return true;
}

// The key and value of a "key=value" line, false for other lines (blank lines, comments).
bool KeyLine(const std::string& line, std::string& key, std::string* value)
{
    const std::string text = TrimBlanks(line);
    if (text.empty() || text[0] == ';' || text[0] == '#' || text[0] == '[') return false;
    const size_t equals = text.find('=');
    if (equals == npos) return false;
    key = TrimBlanks(text.substr(0, equals));
    if (value) {
        std::string raw = TrimBlanks(text.substr(equals + 1));
        if (raw.size() >= 2 && (raw[0] == '"' || raw[0] == '\'') && raw.back() == raw[0])
            raw = raw.substr(1, raw.size() - 2);
        *value = raw;
    }
    return true;
}

}  // namespace

std::string TrimBlanks(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == npos) return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool EqualNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

IniDocument::IniDocument(const std::string& content)
{
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == npos) end = content.size();
        std::string line = content.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        mLines.push_back(std::move(line));
        start = end + 1;
    }
}

size_t IniDocument::FindSection(const std::string& section) const
{
    const std::string wanted = TrimBlanks(section);
    std::string name;
    for (size_t i = 0; i < mLines.size(); ++i)
        if (HeaderName(mLines[i], name) && EqualNoCase(name, wanted)) return i;
    return npos;
}

size_t IniDocument::SectionEnd(size_t header) const
{
    std::string name;
    size_t i = header + 1;
    while (i < mLines.size() && !HeaderName(mLines[i], name)) ++i;
    return i;
}

size_t IniDocument::FindKey(size_t header, const std::string& key) const
{
    const std::string wanted = TrimBlanks(key);
    const size_t end = SectionEnd(header);
    std::string name;
    for (size_t i = header + 1; i < end; ++i)
        if (KeyLine(mLines[i], name, nullptr) && EqualNoCase(name, wanted)) return i;
    return npos;
}

bool IniDocument::Find(const std::string& section, const std::string& key, std::string& value) const
{
    const size_t header = FindSection(section);
    if (header == npos) return false;
    const size_t line = FindKey(header, key);
    if (line == npos) return false;
    std::string name;
    return KeyLine(mLines[line], name, &value);
}

std::vector<std::string> IniDocument::SectionNames() const
{
    std::vector<std::string> names;
    std::string name;
    for (const std::string& line : mLines)
        if (HeaderName(line, name)) names.push_back(name);
    return names;
}

std::vector<std::string> IniDocument::KeyNames(const std::string& section) const
{
    std::vector<std::string> names;
    const size_t header = FindSection(section);
    if (header == npos) return names;
    const size_t end = SectionEnd(header);
    std::string name;
    for (size_t i = header + 1; i < end; ++i)
        if (KeyLine(mLines[i], name, nullptr)) names.push_back(name);
    return names;
}

bool IniDocument::Set(const std::string& section, const std::string& key, const std::string& value)
{
    const std::string line = TrimBlanks(key) + "=" + value;
    size_t header = FindSection(section);
    if (header == npos) {
        if (!mLines.empty() && !TrimBlanks(mLines.back()).empty()) mLines.push_back(std::string());
        mLines.push_back("[" + TrimBlanks(section) + "]");
        mLines.push_back(line);
        return true;
    }
    const size_t existing = FindKey(header, key);
    if (existing != npos) {
        if (mLines[existing] == line) return false;
        mLines[existing] = line;
        return true;
    }
    // After the section's last non-blank line, so that a blank line before the next section stays.
    size_t at = SectionEnd(header);
    while (at > header + 1 && TrimBlanks(mLines[at - 1]).empty()) --at;
    mLines.insert(mLines.begin() + static_cast<std::ptrdiff_t>(at), line);
    return true;
}

bool IniDocument::DeleteKey(const std::string& section, const std::string& key)
{
    const size_t header = FindSection(section);
    if (header == npos) return false;
    const size_t line = FindKey(header, key);
    if (line == npos) return false;
    mLines.erase(mLines.begin() + static_cast<std::ptrdiff_t>(line));
    return true;
}

bool IniDocument::DeleteSection(const std::string& section)
{
    const size_t header = FindSection(section);
    if (header == npos) return false;
    mLines.erase(mLines.begin() + static_cast<std::ptrdiff_t>(header),
                 mLines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
    return true;
}

std::string IniDocument::Text() const
{
    std::string text;
    for (const std::string& line : mLines) {
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace ktwin32
