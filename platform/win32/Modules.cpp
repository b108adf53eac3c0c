/*
 * Maps the Win32 module calls onto the dynamic loader. A name is first resolved to a file or to
 * the process itself; a file is opened with dlopen, and its handle is entered in a locked table
 * with its path and load count. FreeLibrary and GetProcAddress check a handle against that table
 * before the loader sees it. The process handle needs no entry and is never closed. The table lock
 * is not recursive, so helpers that take it, such as ResolveName, must be called without it held.
 */
#include "platform/win32/Modules.h"

#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/win32/UserFolder.h"

namespace {

struct LoadedModule {
    std::string path;
    int count = 0; // LoadLibraryA calls not yet balanced by FreeLibrary
};

struct NameMapping {
    std::string windowsName;
    std::string fileName; // empty: the process itself answers for the name
};

struct ModuleTable {
    std::mutex lock;
    std::map<HMODULE, LoadedModule> modules; // guarded by lock
    std::vector<NameMapping> names;          // guarded by lock
    std::map<HMODULE, std::string> paths;    // guarded by lock; interned texts of GetModulePath
};

ModuleTable& Table()
{
    static ModuleTable* table = [] {
        auto* made = new ModuleTable; // never destroyed: module handles outlive static teardown
        // Runtime modules whose presence the system checks: the process answers for them.
        made->names.push_back({"ddraw.dll", ""});
        made->names.push_back({"d3d8.dll", ""});
        made->names.push_back({"dpnhpast.dll", ""});
        // The Windows Media runtime is the platform's own library.
        made->names.push_back({"wmvcore.dll", "libktwmf.so"});
        return made;
    }();
    return *table;
}

HMODULE ProcessModule()
{
    // Opened once and kept, so that a handle can be recognised as the process by comparing it with
    // this value.
    static HMODULE process = static_cast<HMODULE>(dlopen(nullptr, RTLD_NOW));
    return process;
}

std::string ExecutablePath()
{
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return std::string();
        // readlink cuts a long path without an error and adds no terminator, so a result that
        // fills the buffer may be incomplete and is read again with twice the room.
        if (static_cast<size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool EndsWithNoCase(const std::string& text, const char* tail)
{
    const size_t n = std::strlen(tail);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, tail) == 0;
}

// How a name is to be loaded: the process itself (*isProcess) or the file to open.
std::string ResolveName(const char* name, bool* isProcess)
{
    *isProcess = false;
    const std::string text = name;
    if (text.find('/') != std::string::npos)
        return text; // a path: as it stands
    {
        ModuleTable& table = Table();
        std::lock_guard<std::mutex> guard(table.lock);
        // Searched from the newest entry back, so a later SetModuleNameMapping call overrides an
        // earlier or built-in one.
        for (auto it = table.names.rbegin(); it != table.names.rend(); ++it) {
            if (strcasecmp(it->windowsName.c_str(), name) != 0)
                continue;
            if (it->fileName.empty()) {
                *isProcess = true;
                return std::string();
            }
            return it->fileName.find('/') != std::string::npos
                       ? it->fileName
                       : GetProgramFilePath(it->fileName.c_str());
        }
    }
    if (EndsWithNoCase(text, ".dll")) {
        // One of our libraries under its Windows name: "ktappkit.dll" is libktappkit.so.
        return GetProgramFilePath(
            ("lib" + LowerAscii(text.substr(0, text.size() - 4)) + ".so").c_str());
    }
    const std::string beside = GetProgramFilePath(name);
    return access(beside.c_str(), F_OK) == 0 ? beside : text; // else the loader's own search
}

std::string PathOfHandle(void* handle)
{
    link_map* map = nullptr;
    // The loader leaves the main program's name empty, and that case, like a failed query, gives
    // the executable's path.
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name || !*map->l_name)
        return ExecutablePath();
    return map->l_name;
}

bool IsKnownLocked(ModuleTable& table, HMODULE module)
{
    return module == ProcessModule() || table.modules.count(module) != 0;
}

} // namespace

HMODULE LoadLibraryA(LPCSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    bool isProcess = false;
    const std::string file = ResolveName(name, &isProcess);
    if (isProcess)
        return ProcessModule();
    // RTLD_NOW makes a library with unresolved functions fail here and not at a later call;
    // RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    const HMODULE module = static_cast<HMODULE>(handle);
    ModuleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    // dlopen gives the same handle for a library that is already open, so a second load finds this
    // entry and only raises the count, in step with the loader's own.
    LoadedModule& entry = table.modules[module];
    if (entry.count++ == 0)
        entry.path = PathOfHandle(handle);
    return module;
}

BOOL FreeLibrary(HMODULE module)
{
    if (module && module == ProcessModule())
        return TRUE;
    ModuleTable& table = Table();
    {
        std::lock_guard<std::mutex> guard(table.lock);
        auto found = table.modules.find(module);
        if (found == table.modules.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // After two loads the first call leaves the count at 1 and the second removes the entry;
        // both go on to one dlclose, matching the one dlopen of each load.
        if (--found->second.count == 0)
            table.modules.erase(found);
    }
    dlclose(module); // outside the lock: unloading runs the module's destructors
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    // A name that is really a small ordinal is refused here, because dlsym would read it as an
    // address.
    if (!module || !name || IS_INTRESOURCE(name)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    {
        ModuleTable& table = Table();
        std::lock_guard<std::mutex> guard(table.lock);
        // dlsym must be given an open handle, so one that the table does not know is stopped
        // before it.
        if (!IsKnownLocked(table, module)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
    }
    void* symbol = dlsym(module, name);
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

HMODULE GetModuleHandleA(LPCSTR name)
{
    if (!name)
        return ProcessModule();
    bool isProcess = false;
    const std::string file = ResolveName(name, &isProcess);
    if (isProcess)
        return ProcessModule();
    // RTLD_NOLOAD finds the library only if it is already loaded, and a hit adds a loader
    // reference that must be kept in the table or given back below.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    const HMODULE module = static_cast<HMODULE>(handle);
    bool known;
    {
        ModuleTable& table = Table();
        std::lock_guard<std::mutex> guard(table.lock);
        known = IsKnownLocked(table, module);
        if (!known) {
            // Loaded by the loader itself (a library we link against): keep it known, pinned by
            // this one reference, so that later calls on the handle are checked like any other.
            LoadedModule& entry = table.modules[module];
            entry.path = PathOfHandle(handle);
            entry.count = 1;
        }
    }
    if (known)
        dlclose(handle); // RTLD_NOLOAD took a reference; the module's own stays
    return module;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    const std::string path = GetModuleFileNameText(module);
    if (path.empty()) {
        if (buffer && size)
            buffer[0] = '\0';
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    // The path is never cut short: 10 characters need a size of at least 11 for the terminator.
    // Otherwise the call fails and leaves an empty string if the buffer has room for one.
    if (!buffer || path.size() >= size) {
        if (buffer && size)
            buffer[0] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

std::string GetModuleFileNameText(HMODULE module)
{
    if (!module || module == ProcessModule())
        return ExecutablePath();
    ModuleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.modules.find(module);
    return found == table.modules.end() ? std::string() : found->second.path;
}

const char* GetModulePath(HMODULE module)
{
    // Fetched before the lock is taken, since GetModuleFileNameText can take the same lock and
    // would deadlock.
    const std::string path = GetModuleFileNameText(module);
    ModuleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    // The text of a handle only changes when the handle is reused for another module.
    std::string& interned = table.paths[module];
    // Map entries do not move when others are added, and an equal text is not assigned again, so a
    // pointer returned earlier stays good.
    if (interned != path)
        interned = path;
    return interned.c_str();
}

std::string GetModulePathOfAddress(const void* address)
{
    Dl_info info{};
    link_map* map = nullptr;
    // dladdr1 returns 0 for an address in no loaded object. The answer comes from the loader, not
    // the table.
    if (!address || dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0)
        return std::string();
    if (!map || !map->l_name || !*map->l_name)
        return ExecutablePath();
    return map->l_name;
}

void SetModuleNameMapping(const char* windowsName, const char* fileName)
{
    if (!windowsName || !*windowsName)
        return;
    ModuleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    // A null or empty file name makes the process answer for the name. Handles already given out
    // are not affected.
    table.names.push_back({windowsName, fileName ? fileName : ""});
}
