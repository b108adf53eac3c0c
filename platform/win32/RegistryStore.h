#pragma once
// RegistryStore: the keys and values of the registry store file, read and written as text
// (Registry.h). A plain value: one thread uses one store object; Registry.cpp loads a fresh one
// for every call, under the store's locks.
#include <string>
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
    // Parses the text of a store file (unreadable lines are skipped); the hive roots and the
    // "Software" keys of HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE are always there.
    explicit RegistryStore(const std::string& text);
    virtual ~RegistryStore() = default;

    std::string Text() const;

    // The key of a path (names compared without regard to ASCII case), null when missing.
    RegistryKey* Find(const std::string& path);
    // Adds the key and the missing ones on the way; returns it and whether it was new.
    RegistryKey* Create(const std::string& path, bool* created);
    bool HasSubKeys(const std::string& path) const;
    // The direct sub-keys' names, in the order they were made.
    std::vector<std::string> SubKeyNames(const std::string& path) const;
    // Removes the key and everything below it.
    void RemoveTree(const std::string& path);
    // True for the keys that are always there (they cannot be deleted).
    static bool IsPermanent(const std::string& path);

    static RegistryValue* FindValue(RegistryKey& key, const std::string& name);

private:
    std::vector<RegistryKey> mKeys;
};

std::string LowerAscii(const std::string& text);

} // namespace ktwin32
