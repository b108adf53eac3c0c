#include "platform/win32/Registry.h"

#include <sys/stat.h>

#include <cstring>
#include <map>
#include <memory>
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

// What tells one state of the store file from another: a replacement makes a new file (another
// inode), and a change in place moves its size or times.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileIdentity& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode &&
               size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

FileIdentity Identify(const std::string& path)
{
    FileIdentity identity;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return identity;
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modified = info.st_mtim;
    identity.changed = info.st_ctim;
    return identity;
}

// The parsed store of the file as it was last read or written; guarded by Keys().lock.
struct ParsedStore {
    std::string path;
    FileIdentity identity;
    std::unique_ptr<RegistryStore> store;
};

ParsedStore& Parsed()
{
    static ParsedStore* parsed = new ParsedStore;
    return *parsed;
}

// The store as the file holds it now, parsed again only when the file changed. Called with the
// lock; the reference is valid until the lock is released.
RegistryStore& LoadStoreLocked()
{
    ParsedStore& parsed = Parsed();
    const std::string path = StorePath();
    // The identity is taken before the read: a file replaced in between is read new under the old
    // identity, which the next call tells apart and reads again.
    const FileIdentity identity = Identify(path);
    if (parsed.store && parsed.path == path && parsed.identity == identity)
        return *parsed.store;
    std::string text;
    ktwin32::ReadWholeFile(path, text); // a missing store is an empty one
    parsed.store = std::make_unique<RegistryStore>(text);
    parsed.path = path;
    parsed.identity = identity;
    return *parsed.store;
}

// Writes the kept store after a change; called with the lock and the file's update lock, so no
// other writer comes between the replacement and its identity. A failed write forgets the change.
LSTATUS SaveStoreLocked()
{
    ParsedStore& parsed = Parsed();
    const std::string path = StorePath();
    if (!parsed.store || !ktwin32::ReplaceFileAtomically(path, parsed.store->Text())) {
        const auto error = static_cast<LSTATUS>(GetLastError());
        parsed.store.reset();
        return error;
    }
    parsed.identity = Identify(path);
    return ERROR_SUCCESS;
}

// The stored key of an open or predefined handle, in the store as the file holds it; null with
// the status ERROR_INVALID_HANDLE or ERROR_KEY_DELETED. Called with the lock (a writer takes the
// file's update lock first).
RegistryKey* StoredKeyLocked(HKEY key, LSTATUS& status)
{
    std::string path;
    if (!KeyPathLocked(key, path)) {
        status = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    RegistryKey* found = LoadStoreLocked().Find(path);
    status = found ? ERROR_SUCCESS : ERROR_KEY_DELETED;
    return found;
}

// An enumerated name into the caller's buffer: *nameSize is the room with the zero on the way in
// and the length without it on the way out, or the room needed with ERROR_MORE_DATA.
LSTATUS CopyName(const std::string& found, LPSTR name, LPDWORD nameSize)
{
    if (*nameSize <= found.size()) {
        *nameSize = static_cast<DWORD>(found.size() + 1);
        return ERROR_MORE_DATA;
    }
    std::memcpy(name, found.c_str(), found.size() + 1);
    *nameSize = static_cast<DWORD>(found.size());
    return ERROR_SUCCESS;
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
    RegistryStore& store = LoadStoreLocked();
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
    RegistryStore& store = LoadStoreLocked();
    bool created = false;
    const RegistryKey* key = store.Create(Join(path, subKey), &created);
    if (!key)
        return ERROR_BADKEY; // a path too long or too deep, or a name that cannot be stored
    const std::string keyPath = key->path;
    if (created) {
        const LSTATUS saved = SaveStoreLocked();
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
    LSTATUS status = ERROR_SUCCESS;
    RegistryKey* found = StoredKeyLocked(key, status);
    if (!found)
        return status;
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
    ktwin32::FileUpdateLock lock(StorePath());
    LSTATUS status = ERROR_SUCCESS;
    RegistryKey* found = StoredKeyLocked(key, status);
    if (!found)
        return status;
    RegistryValue value{valueName ? valueName : "", type,
                        std::string(reinterpret_cast<const char*>(data), size)};
    if (RegistryValue* existing = RegistryStore::FindValue(*found, value.name)) {
        existing->type = value.type;
        existing->data = value.data;
    } else {
        found->values.push_back(value);
    }
    return SaveStoreLocked();
}

LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName)
{
    std::lock_guard<std::mutex> guard(Keys().lock);
    ktwin32::FileUpdateLock lock(StorePath());
    LSTATUS status = ERROR_SUCCESS;
    RegistryKey* found = StoredKeyLocked(key, status);
    if (!found)
        return status;
    RegistryValue* value = RegistryStore::FindValue(*found, valueName ? valueName : "");
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    found->values.erase(found->values.begin() + (value - found->values.data()));
    return SaveStoreLocked();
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
    RegistryStore& store = LoadStoreLocked();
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
    return SaveStoreLocked();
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
    LSTATUS status = ERROR_SUCCESS;
    const RegistryKey* found = StoredKeyLocked(key, status);
    if (!found)
        return status;
    const std::vector<std::string> names = LoadStoreLocked().SubKeyNames(found->path);
    if (index >= names.size())
        return ERROR_NO_MORE_ITEMS;
    return CopyName(names[index], name, nameSize);
}

LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type,
                      LPBYTE data, LPDWORD)
{
    if (!name || !nameSize || data)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(Keys().lock);
    LSTATUS status = ERROR_SUCCESS;
    const RegistryKey* found = StoredKeyLocked(key, status);
    if (!found)
        return status;
    if (index >= found->values.size())
        return ERROR_NO_MORE_ITEMS;
    const RegistryValue& value = found->values[index];
    status = CopyName(value.name, name, nameSize);
    if (status == ERROR_SUCCESS && type)
        *type = value.type;
    return status;
}
