/*
 * Finds the filter modules in a folder, compares their paths with those recorded in the registry,
 * and has each unrecorded one register itself. Both sides of the comparison pass through the same
 * path clean-up, since they are matched as plain strings. The registry is read once, before the
 * first registration.
 */
#include "app/UFilterModules.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "appkit/UDirectoryUtils.h"
#include "platform/com/ComRuntime.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Registry.h"

namespace {
// Resolves links and dot parts so that two spellings of one file compare equal; if that fails, the
// path is used as given.
std::string Canonical(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

std::string ReadDefaultValue(HKEY parent, const std::string& subKey)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(parent, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    // One byte is kept back so that the text stays terminated even when the stored value has no
    // ending null.
    char value[4096] = {};
    DWORD size = sizeof(value) - 1;
    DWORD type = 0;
    std::string result;
    // A missing, oversized or non-text value leaves the result empty, which the caller skips.
    if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size) ==
            ERROR_SUCCESS &&
        type == REG_SZ)
        result.assign(value, strnlen(value, size));
    RegCloseKey(key);
    return result;
}
} // namespace

std::vector<std::string> UFilterModules::FindModules(const std::string& folder)
{
    std::vector<std::string> modules;
    std::error_code error;
    // With the error code given, a missing or unreadable folder yields no entries instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".ax" && entry.is_regular_file(error))
            modules.push_back(Canonical(entry.path().string()));
    }
    std::sort(modules.begin(), modules.end());
    return modules;
}

std::vector<std::string> UFilterModules::RegisteredModulePaths()
{
    std::vector<std::string> paths;
    HKEY classes = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &classes) != ERROR_SUCCESS)
        return paths;
    // Each subkey is a class; one without a module path adds nothing, and a module that serves
    // several classes is listed once for each.
    for (DWORD index = 0;; ++index) {
        char name[256] = {};
        DWORD size = sizeof(name);
        const LSTATUS status =
            RegEnumKeyExA(classes, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS)
            continue;
        const std::string module =
            ReadDefaultValue(classes, std::string(name) + "\\InprocServer32");
        if (!module.empty())
            paths.push_back(Canonical(module));
    }
    RegCloseKey(classes);
    return paths;
}

bool UFilterModules::Register(const std::string& modulePath)
{
    HMODULE module = LoadLibraryA(modulePath.c_str());
    if (module == nullptr)
        return false;
    auto entry = reinterpret_cast<DllRegisterServerFunction>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
    bool registered = false;
    if (entry != nullptr) {
        // The module's entry point may use COM, so COM is up for the length of the call.
        CoInitialize(nullptr);
        registered = SUCCEEDED(entry());
        CoUninitialize();
    }
    FreeLibrary(module);
    return registered;
}

int UFilterModules::RegisterMissing(const std::string& folder)
{
    const std::vector<std::string> registered = RegisteredModulePaths();
    int count = 0;
    for (const std::string& module : FindModules(folder)) {
        // An exact match is enough because both lists hold cleaned-up paths.
        if (std::find(registered.begin(), registered.end(), module) != registered.end())
            continue;
        if (Register(module))
            ++count;
    }
    return count;
}

int UFilterModules::RegisterMissing()
{
    return RegisterMissing(UDirectoryUtils::GetAppDirectory().GetString());
}
