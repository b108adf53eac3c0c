/*
 * Splits INI text into sections of raw lines, answers lookups from them and joins them back into
 * text. The constructor parses only names; a value is decoded from its line when Find asks for it.
 * FindSection and FindKey build their name indexes on first use, and the editing methods either
 * keep an index correct or mark it stale. Names match without regard to ASCII case and outer
 * blanks, and the first of several equal names is the one found and changed. Set stores its value
 * as given, so a value that needs quoting must come through EncodeValue first.
 */
#include "platform/win32/IniDocument.h"

#include <strings.h>

namespace ktwin32 {
namespace {

constexpr size_t npos = std::string::npos;

// Names compare without regard to ASCII case, the same in every locale.
std::string Folded(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// The name of a section header line ("[name]"), false for other lines.
bool HeaderName(const std::string& line, std::string& name)
{
    const std::string text = TrimBlanks(line);
    if (text.empty() || text[0] != '[')
        return false;
    // Without a closing bracket the rest of the line is the name, so [Video and [ Video ] both
    // give Video. Text after the first closing bracket is ignored here but stays in the header
    // line.
    const size_t close = text.find(']');
    name = TrimBlanks(text.substr(1, close == npos ? npos : close - 1));
    return true;
}

// The key and value of a "key=value" line, false for other lines (blank lines, comments).
bool KeyLine(const std::string& line, std::string& key, std::string* value)
{
    const std::string text = TrimBlanks(line);
    if (text.empty() || text[0] == ';' || text[0] == '#' || text[0] == '[')
        return false;
    // Only the first equals sign splits the line, so a=b=c has the key a and the value b=c. A line
    // without one stays in the document as plain text.
    const size_t equals = text.find('=');
    if (equals == npos)
        return false;
    key = TrimBlanks(text.substr(0, equals));
    if (value)
        *value = DecodeValue(TrimBlanks(text.substr(equals + 1)));
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsQuote(char c) { return c == '"' || c == '\''; }

} // namespace

std::string EncodeValue(const std::string& value)
{
    // KeyLine trims a value and DecodeValue strips matching quotes, so blanks or quotes at the
    // ends might not survive plain, and a line break would split the line in two. The value 'x' is
    // therefore stored as "'x'", while C:\new stays plain, because backslashes are decoded only
    // inside double quotes.
    const bool plain = value.empty() || (!IsBlank(value.front()) && !IsBlank(value.back()) &&
                                         !IsQuote(value.front()) && !IsQuote(value.back()) &&
                                         value.find_first_of("\r\n") == npos);
    if (plain)
        return value;
    std::string out = "\"";
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out + "\"";
}

std::string DecodeValue(const std::string& stored)
{
    if (stored.size() < 2 || !IsQuote(stored.front()) || stored.back() != stored.front())
        return stored;
    const std::string inner = stored.substr(1, stored.size() - 2);
    if (stored.front() == '\'')
        return inner;
    std::string out;
    for (size_t i = 0; i < inner.size(); ++i) {
        const char next = i + 1 < inner.size() ? inner[i + 1] : '\0';
        if (inner[i] == '\\' && (next == '\\' || next == 'n' || next == 'r')) {
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
            // Skips the second character of the escape, so that two backslashes followed by n give
            // one backslash and an n, not a line feed.
            ++i;
        } else {
            out += inner[i];
        }
    }
    return out;
}

std::string TrimBlanks(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    // A text of blanks only must end here, since substr throws for a start of npos.
    if (first == npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

IniDocument::IniDocument(const std::string& content)
{
    // This section is never removed, because the index and the delete work only on sections with a
    // header, so mSections.back() in Set has something to refer to.
    mSections.emplace_back(); // the lines before the first header
    size_t start = 0;
    std::string name;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == npos)
            end = content.size();
        std::string text = content.substr(start, end - start);
        // Lines that end in CR LF lose the CR here, and Text writes a plain LF after each line.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        start = end + 1;
        if (HeaderName(text, name)) {
            Section section;
            section.hasHeader = true;
            section.header = std::move(text);
            section.name = name;
            mSections.push_back(std::move(section));
            continue;
        }
        Line line;
        line.isKey = KeyLine(text, line.key, nullptr);
        line.text = std::move(text);
        mSections.back().lines.push_back(std::move(line));
    }
}

const IniDocument::Section* IniDocument::FindSection(const std::string& section) const
{
    if (!mSectionsValid) {
        mSectionIndex.clear();
        for (size_t i = 0; i < mSections.size(); ++i)
            if (mSections[i].hasHeader)
                mSectionIndex.emplace(Folded(mSections[i].name), i); // the first one wins
        mSectionsValid = true;
    }
    const auto it = mSectionIndex.find(Folded(TrimBlanks(section)));
    return it == mSectionIndex.end() ? nullptr : &mSections[it->second];
}

IniDocument::Section* IniDocument::FindSection(const std::string& section)
{
    return const_cast<Section*>(static_cast<const IniDocument*>(this)->FindSection(section));
}

size_t IniDocument::FindKey(const Section& section, const std::string& key)
{
    if (!section.keysValid) {
        section.keys.clear();
        for (size_t i = 0; i < section.lines.size(); ++i)
            if (section.lines[i].isKey)
                section.keys.emplace(Folded(section.lines[i].key), i); // the first one wins
        section.keysValid = true;
    }
    const auto it = section.keys.find(Folded(TrimBlanks(key)));
    return it == section.keys.end() ? npos : it->second;
}

bool IniDocument::Find(const std::string& section, const std::string& key, std::string& value) const
{
    const Section* found = FindSection(section);
    if (!found)
        return false;
    const size_t line = FindKey(*found, key);
    if (line == npos)
        return false;
    std::string name;
    return KeyLine(found->lines[line].text, name, &value);
}

std::vector<std::string> IniDocument::SectionNames() const
{
    std::vector<std::string> names;
    for (const Section& section : mSections)
        if (section.hasHeader)
            names.push_back(section.name);
    return names;
}

std::vector<std::string> IniDocument::KeyNames(const std::string& section) const
{
    std::vector<std::string> names;
    const Section* found = FindSection(section);
    if (!found)
        return names;
    for (const Line& line : found->lines)
        if (line.isKey)
            names.push_back(line.key);
    return names;
}

bool IniDocument::Set(const std::string& section, const std::string& key, const std::string& value)
{
    Line line;
    line.key = TrimBlanks(key);
    line.text = line.key + "=" + value;
    line.isKey = true;
    Section* found = FindSection(section);
    if (!found) {
        // A blank line before the new section, unless the file already ends in one.
        Section& last = mSections.back();
        const std::string& lastText = last.lines.empty() ? last.header : last.lines.back().text;
        // In an empty document there is neither a header nor a line, so the new section starts the
        // text without a blank line before it.
        if ((last.hasHeader || !last.lines.empty()) && !TrimBlanks(lastText).empty())
            last.lines.push_back(Line{});
        last.keysValid = false;
        Section added;
        added.hasHeader = true;
        added.name = TrimBlanks(section);
        added.header = "[" + added.name + "]";
        added.lines.push_back(std::move(line));
        mSections.push_back(std::move(added));
        SectionsChanged();
        return true;
    }
    const size_t existing = FindKey(*found, key);
    if (existing != npos) {
        // Compares the whole line, so a = 1 set to 1 is rewritten as a=1 and counts as a change.
        if (found->lines[existing].text == line.text)
            return false;
        found->lines[existing] = std::move(line);
        return true;
    }
    // After the section's last non-blank line, so that a blank line before the next section stays.
    // Only blank lines follow that place, so no indexed key moves.
    size_t at = found->lines.size();
    while (at > 0 && TrimBlanks(found->lines[at - 1].text).empty())
        --at;
    // FindKey has just made sure of the index, so one entry keeps it complete without a rebuild.
    // With the lines a=1, b=2 and a blank, at goes from 3 to 2, and the new key takes index 2
    // ahead of the blank.
    found->keys.emplace(Folded(line.key), at);
    found->lines.insert(found->lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    return true;
}

bool IniDocument::DeleteKey(const std::string& section, const std::string& key)
{
    Section* found = FindSection(section);
    if (!found)
        return false;
    const size_t line = FindKey(*found, key);
    if (line == npos)
        return false;
    found->lines.erase(found->lines.begin() + static_cast<std::ptrdiff_t>(line));
    // Later lines moved up by one, and a second line with the same key may now be the first.
    found->keysValid = false;
    return true;
}

bool IniDocument::DeleteSection(const std::string& section)
{
    Section* found = FindSection(section);
    if (!found)
        return false;
    // The sections lie in one array, so the pointer difference is the index. After the erase,
    // found must not be used.
    mSections.erase(mSections.begin() + (found - mSections.data()));
    SectionsChanged();
    return true;
}

std::string IniDocument::Text() const
{
    std::string text;
    for (const Section& section : mSections) {
        if (section.hasHeader) {
            text += section.header;
            text += '\n';
        }
        for (const Line& line : section.lines) {
            text += line.text;
            text += '\n';
        }
    }
    return text;
}

} // namespace ktwin32
