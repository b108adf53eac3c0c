#include "platform/win32/Registry.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/win32/AtomicFile.h"
#include "platform/win32/RegistryStore.h"
#include "platform/win32/UserFolder.h"

using ktwin32::RegistryKey;
using ktwin32::RegistryStore;
using ktwin32::RegistryValue;

namespace {

struct OpenKeys {
    std::mutex lock;                        // also serialises this process's store updates
    std::map<uintptr_t, std::string> paths; // guarded by lock: open key handle -> key path
    uintptr_t next = 0x1000;                // guarded by lock
};

OpenKeys& Keys()
{
    static OpenKeys* keys = new OpenKeys;
    return *keys;
}

std::string StorePath() { return GetUserFilePath(RegistryStoreFileName()); }

// The path of an open or predefined key; false when the handle is not open. Called with the lock.
bool KeyPathLocked(HKEY key, std::string& path)
{
    if (key == HKEY_CURRENT_USER) {
        path = "HKEY_CURRENT_USER";
    } else if (key == HKEY_LOCAL_MACHINE) {
        path = "HKEY_LOCAL_MACHINE";
    } else if (key == HKEY_CLASSES_ROOT) {
        path = "HKEY_CLASSES_ROOT";
    } else {
        auto found = Keys().paths.find(reinterpret_cast<uintptr_t>(key));
        if (found == Keys().paths.end())
            return false;
        path = found->second;
    }
    return true;
}

// parent + '\' + each non-empty name of the sub-key.
std::string Join(const std::string& parent, LPCSTR subKey)
{
    std::string path = parent;
    if (!subKey)
        return path;
    std::string name;
    for (const char* c = subKey;; ++c) {
        if (*c == '\\' || *c == '\0') {
            if (!name.empty())
                path += "\\" + name;
            name.clear();
            if (!*c)
                break;
        } else {
            name += *c;
        }
    }
    return path;
}

HKEY AddKeyLocked(const std::string& path)
{
    OpenKeys& keys = Keys();
    const uintptr_t value = keys.next;
    keys.next += 4;
    keys.paths[value] = path;
    return reinterpret_cast<HKEY>(value);
}

RegistryStore LoadStore()
{
    std::string text;
    ktwin32::ReadWholeFile(StorePath(), text); // a missing store is an empty one
    return RegistryStore(text);
}

LSTATUS SaveStore(const RegistryStore& store)
{
    return ktwin32::ReplaceFileAtomically(StorePath(), store.Text())
               ? ERROR_SUCCESS
               : static_cast<LSTATUS>(GetLastError());
}

} // namespace

const char* RegistryStoreFileName() { return "registry.txt"; }

LSTATUS RegOpenKeyExA(HKEY parent, LPCSTR subKey, DWORD, REGSAM, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard<std::mutex> guard(Keys().lock);
    std::string path;
    if (!KeyPathLocked(parent, path))
        return ERROR_INVALID_HANDLE;
    RegistryStore store = LoadStore();
    RegistryKey* key = store.Find(Join(path, subKey));
    if (!key)
        return ERROR_FILE_NOT_FOUND;
    *result = AddKeyLocked(key->path);
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExA(HKEY parent, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM,
                        LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard<std::mutex> guard(Keys().lock);
    std::string path;
    if (!KeyPathLocked(parent, path))
        return ERROR_INVALID_HANDLE;
    ktwin32::FileUpdateLock lock(StorePath());
    RegistryStore store = LoadStore();
    bool created = false;
    const std::string keyPath = store.Create(Join(path, subKey), &created)->path;
    if (created) {
        const LSTATUS saved = SaveStore(store);
        if (saved != ERROR_SUCCESS)
            return saved;
    }
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = AddKeyLocked(keyPath);
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key)
{
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT)
        return ERROR_SUCCESS;
    std::lock_guard<std::mutex> guard(Keys().lock);
    return Keys().paths.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS
                                                                : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data,
                         LPDWORD size)
{
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(Keys().lock);
    std::string path;
    if (!KeyPathLocked(key, path))
        return ERROR_INVALID_HANDLE;
    RegistryStore store = LoadStore();
    RegistryKey* found = store.Find(path);
    if (!found)
        return ERROR_KEY_DELETED;
    const RegistryValue* value = RegistryStore::FindValue(*found, valueName ? valueName : "");
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = value->type;
    const DWORD needed = static_cast<DWORD>(value->data.size());
    if (!size)
        return ERROR_SUCCESS;
    if (!data) {
        *size = needed;
        return ERROR_SUCCESS;
    }
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, value->data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    if (!data && size)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(Keys().lock);
    std::string path;
    if (!KeyPathLocked(key, path))
        return ERROR_INVALID_HANDLE;
    ktwin32::FileUpdateLock lock(StorePath());
    RegistryStore store = LoadStore();
    RegistryKey* found = store.Find(path);
    if (!found)
        return ERROR_KEY_DELETED;
    RegistryValue value{valueName ? valueName : "", type,
                        std::string(reinterpret_cast<const char*>(data), size)};
    if (RegistryValue* existing = RegistryStore::FindValue(*found, value.name)) {
        existing->type = value.type;
        existing->data = value.data;
    } else {
        found->values.push_back(value);
    }
    return SaveStore(store);
}

LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName)
{
    std::lock_guard<std::mutex> guard(Keys().lock);
    std::string path;
    if (!KeyPathLocked(key, path))
        return ERROR_INVALID_HANDLE;
    ktwin32::FileUpdateLock lock(StorePath());
    RegistryStore store = LoadStore();
    RegistryKey* found = store.Find(path);
    if (!found)
        return ERROR_KEY_DELETED;
    RegistryValue* value = RegistryStore::FindValue(*found, valueName ? valueName : "");
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    found->values.erase(found->values.begin() + (value - found->values.data()));
    return SaveStore(store);
}

namespace {

LSTATUS DeleteKey(HKEY parent, LPCSTR subKey, bool tree)
{
    std::lock_guard<std::mutex> guard(Keys().lock);
    std::string path;
    if (!KeyPathLocked(parent, path))
        return ERROR_INVALID_HANDLE;
    if (!tree && (!subKey || !*subKey))
        return ERROR_INVALID_PARAMETER;
    ktwin32::FileUpdateLock lock(StorePath());
    RegistryStore store = LoadStore();
    RegistryKey* found = store.Find(Join(path, subKey));
    if (!found)
        return ERROR_FILE_NOT_FOUND;
    const std::string target = found->path;
    if (!tree && store.HasSubKeys(target))
        return ERROR_ACCESS_DENIED;
    if (tree && (!subKey || !*subKey)) {
        // Everything below the key and its values go; the key itself stays.
        for (const std::string& name : store.SubKeyNames(target))
            store.RemoveTree(target + "\\" + name);
        if (RegistryKey* kept = store.Find(target))
            kept->values.clear();
    } else {
        if (RegistryStore::IsPermanent(target))
            return ERROR_ACCESS_DENIED;
        store.RemoveTree(target);
    }
    return SaveStore(store);
}

} // namespace

LSTATUS RegDeleteKeyA(HKEY parent, LPCSTR subKey) { return DeleteKey(parent, subKey, false); }
LSTATUS RegDeleteTreeA(HKEY parent, LPCSTR subKey) { return DeleteKey(parent, subKey, true); }

LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR, LPDWORD,
                      void*)
{
    if (!name || !nameSize)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(Keys().lock);
    std::string path;
    if (!KeyPathLocked(key, path))
        return ERROR_INVALID_HANDLE;
    RegistryStore store = LoadStore();
    if (!store.Find(path))
        return ERROR_KEY_DELETED;
    const std::vector<std::string> names = store.SubKeyNames(path);
    if (index >= names.size())
        return ERROR_NO_MORE_ITEMS;
    const std::string& found = names[index];
    if (*nameSize <= found.size()) {
        *nameSize = static_cast<DWORD>(found.size() + 1);
        return ERROR_MORE_DATA;
    }
    std::memcpy(name, found.c_str(), found.size() + 1);
    *nameSize = static_cast<DWORD>(found.size());
    return ERROR_SUCCESS;
}
