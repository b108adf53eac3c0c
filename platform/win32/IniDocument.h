#pragma once
// IniDocument: the lines of one INI file and the profile rules over them (Profile.h). A plain
// value: one thread uses one document.
#include <string>
#include <vector>

namespace ktwin32 {

class IniDocument {
public:
    explicit IniDocument(const std::string& content);
    virtual ~IniDocument() = default;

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
    // Index of the header line of the first matching section, or npos.
    size_t FindSection(const std::string& section) const;
    // The line after the section's last line (the next header or the end).
    size_t SectionEnd(size_t header) const;
    size_t FindKey(size_t header, const std::string& key) const;

    std::vector<std::string> mLines;
};

// Helpers of the rules, shared by the section and key parsing.
std::string TrimBlanks(const std::string& text);
bool EqualNoCase(const std::string& a, const std::string& b);

}  // namespace ktwin32
