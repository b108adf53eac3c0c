#pragma once
// RegistryStore: the keys and values of the registry store file, read and written as text
// (Registry.h), with an index of the keys by lower-case path and of each key's sub-keys, so that
// finding a key costs the same in a store of ten or ten thousand. A plain value: one thread uses
// one store object; Registry.cpp keeps the parsed store of the file and parses it again only when
// the file changed.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win32/WinTypes.h"

namespace ktwin32 {

struct RegistryValue {
    std::string name; // empty: the key's default value
    DWORD type = 0;
    std::string data; // the bytes as stored
};

struct RegistryKey {
    std::string path; // hive name and key names joined by '\' ("HKEY_CURRENT_USER\Software")
    std::vector<RegistryValue> values;
};

class RegistryStore {
public:
    // Key paths longer or deeper than these are refused (a header line that names one is skipped,
    // with its values), as are key names that are empty or hold a NUL byte.
    static constexpr size_t kMaxNameLength = 255;
    static constexpr size_t kMaxDepth = 512;
    static constexpr size_t kMaxPathLength = 16383;

    // Parses the text of a store file (unreadable or refused lines are skipped); the hive roots and
    // the "Software" keys of HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE are always there.
    explicit RegistryStore(const std::string& text);
    virtual ~RegistryStore() = default;
    RegistryStore(const RegistryStore&) = default;
    RegistryStore& operator=(const RegistryStore&) = default;

    std::string Text() const;

    // The key of a path (names compared without regard to ASCII case), null when missing. The
    // pointer is borrowed: valid until the next Create or RemoveTree.
    RegistryKey* Find(const std::string& path);
    // Adds the key and the missing ones on the way; returns it and whether it was new. Null when
    // the path is refused (see the limits above).
    RegistryKey* Create(const std::string& path, bool* created);
    bool HasSubKeys(const std::string& path) const;
    // The direct sub-keys' names, in the order they were made.
    std::vector<std::string> SubKeyNames(const std::string& path) const;
    // Removes the key and everything below it.
    void RemoveTree(const std::string& path);
    // True for the keys that are always there (they cannot be deleted).
    static bool IsPermanent(const std::string& path);
    // Whether a path may name a key: within the limits, no empty name, no NUL byte.
    static bool IsAcceptablePath(const std::string& path);

    static RegistryValue* FindValue(RegistryKey& key, const std::string& name);

private:
    void Reindex();
    size_t Add(std::string path, const std::string& folded);

    std::vector<RegistryKey> mKeys; // in the order they were made
    // Lower-case path -> index in mKeys.
    std::unordered_map<std::string, size_t> mIndex;
    // Lower-case path -> indices of its direct sub-keys, in the order they were made.
    std::unordered_map<std::string, std::vector<size_t>> mChildren;
};

std::string LowerAscii(const std::string& text);

} // namespace ktwin32
