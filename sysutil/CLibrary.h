#pragma once
// CLibrary: one dynamic library, loaded by path on first demand (LoadLibraryA) and freed with
// the object. A failed load is not tried again. One thread at a time.
#include <string>

#include "platform/win32/WinTypes.h"

class CLibrary {
public:
    CLibrary();
    explicit CLibrary(const char* path);
    CLibrary(const CLibrary&) = delete;
    CLibrary& operator=(const CLibrary&) = delete;
    // Frees the library when it is held.
    virtual ~CLibrary();

    // Stores the path (whole: a path is never cut short); it does not load.
    void Load(const char* path);
    // On the first call only, while nothing is held, loads the library from the stored path.
    // True while a module is held.
    virtual bool LoadLibraryA();
    // A ring copy of the path.
    char* GetFilePath() const;
    // The module held; null before a successful load. Borrowed; valid while this lives.
    HMODULE GetModule() const { return mModule; }

private:
    bool IsHeld() const;

    std::string mPath;
    HMODULE mModule = nullptr;
    bool mTried = false;
};
