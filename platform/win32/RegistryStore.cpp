/*
 * Turns registry text into an ordered list of keys with two lookup maps, and back into text. The
 * constructor reads line by line: a header goes through Create, and the value lines after it land
 * in that key; Text writes the same format out. Lookups fold the path to lower case and go through
 * mIndex or mChildren, which hold positions in mKeys, not pointers, so they survive growth of the
 * vector. Add extends both maps as it appends, while RemoveTree shifts positions and so ends with
 * Reindex. Nothing here locks; callers serialise access to a store.
 */
#include "platform/win32/RegistryStore.h"

#include <cstdio>
#include <cstring>

namespace ktwin32 {
namespace {

// The constructor adds these after parsing if the text lacks them, and IsPermanent matches against
// the same list.
const char* const kPermanent[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                  "HKEY_CURRENT_USER\\Software", "HKEY_LOCAL_MACHINE\\Software"};

// Also used for value names, so both follow the same ASCII-only case rule.
bool SamePath(const std::string& a, const std::string& b) { return LowerAscii(a) == LowerAscii(b); }

// Key paths on header lines: '%' and line breaks are escaped as %XX so that any name fits one line.
std::string EscapePath(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == '%' || c == '\n' || c == '\r') {
            char code[4];
            // Four bytes hold '%', two digits and the zero: a line feed becomes "%0A". A ']' needs
            // no escape, because the parser takes only the last character of the line as the
            // closing bracket.
            std::snprintf(code, sizeof(code), "%%%02X", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

std::string UnescapePath(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text; a '%' without a readable code after it is kept as
        // it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            unsigned value = 0;
            if (std::sscanf(text.c_str() + i + 1, "%2x", &value) == 1) {
                out += static_cast<char>(value);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Quoted texts (value names, REG_SZ data): backslash escapes for '\', '"' and line breaks.
std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

// Reads a quoted text starting at line[at] == '"'; at moves past the closing quote.
bool Unquote(const std::string& line, size_t& at, std::string& text)
{
    if (at >= line.size() || line[at] != '"')
        return false;
    text.clear();
    for (size_t i = at + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            at = i + 1;
            return true;
        }
        if (c == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            // Any escaped character other than 'n' and 'r' stands for itself, which covers the
            // backslash and the quote.
            text += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            text += c;
        }
    }
    return false;
}

std::string Hex(const std::string& data)
{
    std::string out;
    for (size_t i = 0; i < data.size(); ++i) {
        char byte[4];
        // The cast keeps a byte such as 0xff at two digits; a signed char would widen to ffffffff
        // and be cut off by the buffer.
        std::snprintf(byte, sizeof(byte), i ? ",%02x" : "%02x",
                      static_cast<unsigned char>(data[i]));
        out += byte;
    }
    return out;
}

// Reads what Hex writes: "01,ff" gives two bytes, with the comma skipped after each pair. Empty
// text is valid and gives empty data; a lone last digit fails.
bool Unhex(const std::string& text, std::string& data)
{
    data.clear();
    size_t i = 0;
    while (i < text.size()) {
        unsigned value = 0;
        if (i + 2 > text.size() || std::sscanf(text.c_str() + i, "%2x", &value) != 1)
            return false;
        data += static_cast<char>(value);
        i += 2;
        if (i < text.size() && text[i] == ',')
            ++i;
    }
    return true;
}

std::string ValueLine(const RegistryValue& value)
{
    std::string line = value.name.empty() ? "@" : Quote(value.name);
    line += "=";
    const std::string& data = value.data;
    // The quoted form drops the terminating zero and ParseValueLine puts it back, so it is used
    // only when the data hold exactly one zero, at the end. "ab" stored without its zero is
    // written as hex(1):61,62 instead, and the exact bytes survive.
    if (value.type == 1 /* REG_SZ */ && !data.empty() && data.back() == '\0' &&
        data.find('\0') == data.size() - 1) {
        line += Quote(data.substr(0, data.size() - 1));
    } else if (value.type == 4 /* REG_DWORD */ && data.size() == 4) {
        // The four bytes are read in the machine's own order and the parser stores them the same
        // way, so 16 is written as dword:00000010.
        DWORD number;
        std::memcpy(&number, data.data(), 4);
        char text[16];
        std::snprintf(text, sizeof(text), "dword:%08x", number);
        line += text;
    } else {
        line += "hex(" + std::to_string(value.type) + "):" + Hex(data);
    }
    return line;
}

// The line must not be empty, since its first character is read unchecked. On false, value may be
// partly filled and is to be dropped.
bool ParseValueLine(const std::string& line, RegistryValue& value)
{
    size_t at = 0;
    if (line[0] == '@') {
        value.name.clear();
        at = 1;
    } else if (!Unquote(line, at, value.name)) {
        return false;
    }
    if (at >= line.size() || line[at] != '=')
        return false;
    ++at;
    const std::string rest = line.substr(at);
    if (!rest.empty() && rest[0] == '"') {
        size_t from = at;
        std::string text;
        if (!Unquote(line, from, text))
            return false;
        value.type = 1;
        value.data = text + std::string(1, '\0');
        return true;
    }
    unsigned number = 0;
    if (rest.rfind("dword:", 0) == 0 && std::sscanf(rest.c_str() + 6, "%8x", &number) == 1) {
        value.type = 4;
        const DWORD stored = number;
        value.data.assign(reinterpret_cast<const char*>(&stored), 4);
        return true;
    }
    unsigned type = 0;
    int used = 0;
    // %n does not count towards the result, so used stays 0 unless the "):" matched too. For
    // "hex(3):01,ff" used is 7, and the rest goes to Unhex.
    if (std::sscanf(rest.c_str(), "hex(%u):%n", &type, &used) == 1 && used > 0) {
        value.type = type;
        return Unhex(rest.substr(static_cast<size_t>(used)), value.data);
    }
    return false;
}

} // namespace

std::string LowerAscii(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

RegistryStore::RegistryStore(const std::string& text)
{
    RegistryKey* current = nullptr; // null after a refused header: its values are skipped
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[' && line.back() == ']') {
            bool created = false;
            // Create may move the keys in memory, so current is replaced at each header and never
            // kept across one. A repeated header returns the existing key, and its values are
            // merged there.
            current = Create(UnescapePath(line.substr(1, line.size() - 2)), &created);
            continue;
        }
        RegistryValue value;
        if (!current || !ParseValueLine(line, value) || value.name.find('\0') != std::string::npos)
            continue;
        // When names differ only in case or not at all, the later line wins, including its
        // spelling of the name.
        if (RegistryValue* existing = FindValue(*current, value.name))
            *existing = value;
        else
            current->values.push_back(value);
    }
    for (const char* path : kPermanent) {
        bool created = false;
        Create(path, &created);
    }
}

std::string RegistryStore::Text() const
{
    std::string text = "; Lumetra registry store\n";
    // Keys without values get a header too, or they would vanish on the next read; writing in list
    // order preserves the enumeration order.
    for (const RegistryKey& key : mKeys) {
        text += "\n[" + EscapePath(key.path) + "]\n";
        for (const RegistryValue& value : key.values)
            text += ValueLine(value) + "\n";
    }
    return text;
}

bool RegistryStore::IsAcceptablePath(const std::string& path)
{
    if (path.empty() || path.size() > kMaxPathLength || path.find('\0') != std::string::npos)
        return false;
    size_t depth = 0;
    for (size_t from = 0;; ++depth) {
        const size_t slash = path.find('\\', from);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        // An empty name shows as end == from, which also catches a leading, doubled or trailing
        // backslash. The hive name counts as one level of depth.
        if (end == from || end - from > kMaxNameLength || depth + 1 > kMaxDepth)
            return false;
        if (slash == std::string::npos)
            return true;
        from = slash + 1;
    }
}

// The caller must pass a path not yet indexed, with folded as its lower-case form; emplace would
// leave an existing entry alone.
size_t RegistryStore::Add(std::string path, const std::string& folded)
{
    const size_t index = mKeys.size();
    mKeys.push_back({std::move(path), {}});
    mIndex.emplace(folded, index);
    const size_t slash = folded.rfind('\\');
    if (slash != std::string::npos)
        mChildren[folded.substr(0, slash)].push_back(index);
    return index;
}

void RegistryStore::Reindex()
{
    mIndex.clear();
    mChildren.clear();
    // Going through mKeys in order keeps each sub-key list in creation order.
    for (size_t i = 0; i < mKeys.size(); ++i) {
        const std::string folded = LowerAscii(mKeys[i].path);
        mIndex.emplace(folded, i);
        const size_t slash = folded.rfind('\\');
        if (slash != std::string::npos)
            mChildren[folded.substr(0, slash)].push_back(i);
    }
}

RegistryKey* RegistryStore::Find(const std::string& path)
{
    const auto found = mIndex.find(LowerAscii(path));
    return found == mIndex.end() ? nullptr : &mKeys[found->second];
}

RegistryKey* RegistryStore::Create(const std::string& path, bool* created)
{
    *created = false;
    if (!IsAcceptablePath(path))
        return nullptr;
    const std::string folded = LowerAscii(path);
    if (const auto found = mIndex.find(folded); found != mIndex.end())
        return &mKeys[found->second];
    // Walks down the path, making each missing key below the one before it; a key made here keeps
    // the case its parent already has.
    size_t key = std::string::npos;
    for (size_t from = 0;;) {
        const size_t slash = path.find('\\', from);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        // Folding keeps the length, so offsets found in path also fit folded. With "Software"
        // stored, creating "hkey_current_user\software\Foo" finds the first two prefixes and adds
        // only "HKEY_CURRENT_USER\Software\Foo".
        const std::string prefix = folded.substr(0, end);
        if (const auto found = mIndex.find(prefix); found != mIndex.end()) {
            key = found->second;
        } else {
            std::string made = key == std::string::npos
                                   ? path.substr(0, end)
                                   : mKeys[key].path + "\\" + path.substr(from, end - from);
            key = Add(std::move(made), prefix);
        }
        if (slash == std::string::npos)
            break;
        from = slash + 1;
    }
    *created = true;
    return &mKeys[key];
}

bool RegistryStore::HasSubKeys(const std::string& path) const
{
    const auto found = mChildren.find(LowerAscii(path));
    return found != mChildren.end() && !found->second.empty();
}

// The names are copies, so a caller can remove the sub-keys while going through the result.
std::vector<std::string> RegistryStore::SubKeyNames(const std::string& path) const
{
    std::vector<std::string> names;
    const auto found = mChildren.find(LowerAscii(path));
    if (found == mChildren.end())
        return names;
    for (size_t index : found->second) {
        const std::string& child = mKeys[index].path;
        names.push_back(child.substr(child.rfind('\\') + 1));
    }
    return names;
}

void RegistryStore::RemoveTree(const std::string& path)
{
    const std::string folded = LowerAscii(path);
    std::erase_if(mKeys, [&](const RegistryKey& key) {
        const std::string candidate = LowerAscii(key.path);
        // The backslash test keeps siblings apart: removing "...\App" takes "...\App\Data" but
        // leaves "...\Apple".
        return candidate == folded ||
               (candidate.size() > folded.size() && candidate[folded.size()] == '\\' &&
                candidate.compare(0, folded.size(), folded) == 0);
    });
    // Erasing moved later keys down, so old indices, and pointers from Find or Create, no longer
    // fit.
    Reindex();
}

bool RegistryStore::IsPermanent(const std::string& path)
{
    for (const char* permanent : kPermanent)
        if (SamePath(path, permanent))
            return true;
    return false;
}

// The result points into key.values, which lets RegDeleteValueA compute its position by
// subtraction; adding or erasing values invalidates it. An empty name finds the default value.
RegistryValue* RegistryStore::FindValue(RegistryKey& key, const std::string& name)
{
    for (RegistryValue& value : key.values)
        if (SamePath(value.name, name))
            return &value;
    return nullptr;
}

} // namespace ktwin32
