// regsvr32 [/s] [/u] module: loads an in-process server module and asks it to write its
// records into the registry store (DllRegisterServer) or to remove them (/u,
// DllUnregisterServer). /s keeps it silent. Exit status 0 on success, 1 on a usage error,
// 3 when the module cannot be loaded, 4 when the entry point is missing, 5 when it fails.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/com/ComRuntime.h"

namespace {
bool IsOption(const char* arg, char letter)
{
    return (arg[0] == '/' || arg[0] == '-') && (arg[1] == letter || arg[1] == letter - 'a' + 'A') &&
           arg[2] == 0;
}
} // namespace

int main(int argc, char** argv)
{
    bool silent = false;
    bool unregister = false;
    const char* module = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (IsOption(argv[i], 's'))
            silent = true;
        else if (IsOption(argv[i], 'u'))
            unregister = true;
        else if (!module)
            module = argv[i];
        else
            module = nullptr, i = argc; // more than one module: usage error below
    }
    if (!module) {
        std::fprintf(stderr, "usage: regsvr32 [/s] [/u] module\n");
        return 1;
    }
    // A name without a slash would make dlopen search the library path, not the named file.
    std::string path = std::strchr(module, '/') ? module : std::string("./") + module;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (!silent)
            std::fprintf(stderr, "regsvr32: cannot load %s: %s\n", module, dlerror());
        return 3;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto function = reinterpret_cast<DllRegisterServerFunction>(dlsym(handle, entry));
    if (!function) {
        if (!silent)
            std::fprintf(stderr, "regsvr32: %s has no %s\n", module, entry);
        dlclose(handle);
        return 4;
    }
    CoInitialize(nullptr);
    HRESULT hr = function();
    CoUninitialize();
    dlclose(handle);
    if (FAILED(hr)) {
        if (!silent)
            std::fprintf(stderr, "regsvr32: %s in %s failed: 0x%08X\n", entry, module,
                         static_cast<unsigned>(hr));
        return 5;
    }
    if (!silent)
        std::printf("%s in %s succeeded.\n", entry, module);
    return 0;
}
