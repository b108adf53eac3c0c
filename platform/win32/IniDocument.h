#pragma once
// IniDocument: the lines of one INI file and the profile rules over them (Profile.h). The lines are
// kept as they were read, grouped by section, with each section's and key's name parsed once and
// indexed, so that finding or adding a key does not scan the file: a long file read or written key
// by key stays linear. A plain value: one thread uses one document.
#include <string>
#include <unordered_map>
#include <vector>

namespace ktwin32 {

class IniDocument {
public:
    explicit IniDocument(const std::string& content);
    virtual ~IniDocument() = default;
    IniDocument(const IniDocument&) = default;
    IniDocument& operator=(const IniDocument&) = default;

    // The value of the first matching key of the first matching section; false when missing.
    bool Find(const std::string& section, const std::string& key, std::string& value) const;
    std::vector<std::string> SectionNames() const;
    std::vector<std::string> KeyNames(const std::string& section) const;

    // Sets a key (adding the section at the end and the key after the section's last key when
    // missing), deletes a key, deletes a section with its lines. True when the text changed.
    bool Set(const std::string& section, const std::string& key, const std::string& value);
    bool DeleteKey(const std::string& section, const std::string& key);
    bool DeleteSection(const std::string& section);

    std::string Text() const;

private:
    struct Line {
        std::string text; // as in the file
        bool isKey = false;
        std::string key; // the trimmed key name of a key line
    };
    // A header line and the lines up to the next one. The first section holds the lines before
    // any header and has none itself.
    struct Section {
        bool hasHeader = false;
        std::string header; // the header line as in the file
        std::string name;   // the trimmed name inside the brackets
        std::vector<Line> lines;
        // Lower-case key name -> index of its first line; rebuilt after a line is removed.
        mutable std::unordered_map<std::string, size_t> keys;
        mutable bool keysValid = false;
    };

    // The first section of that name, or null.
    Section* FindSection(const std::string& section);
    const Section* FindSection(const std::string& section) const;
    // Index of the section's first line with that key, or npos.
    static size_t FindKey(const Section& section, const std::string& key);
    void SectionsChanged() { mSectionsValid = false; }

    std::vector<Section> mSections;
    // Lower-case section name -> index of its first section; rebuilt after sections change.
    mutable std::unordered_map<std::string, size_t> mSectionIndex;
    mutable bool mSectionsValid = false;
};

// A value as a key line holds it. Values that the Win32 rules keep as they are (no blank or quote
// at either end, no line break) are written plain, as Win32 writes them; any other value is put
// in double quotes with backslash, line feed and carriage return escaped as two backslashes, \n
// and \r.
std::string EncodeValue(const std::string& value);
// The text of a key line's value (already trimmed): a value in matching quotes loses them, and
// inside double quotes the three escapes are undone (any other backslash stays as it is).
std::string DecodeValue(const std::string& stored);

// Helpers of the rules, shared by the section and key parsing.
std::string TrimBlanks(const std::string& text);
bool EqualNoCase(const std::string& a, const std::string& b);

} // namespace ktwin32
