#pragma once
// The codec cache, "codecs.ini" in the user's folder: one section per compressor, named by its
// friendly name, holding what its probe found and the "Blocked" mark. StCodecGuard marks a
// compressor "Blocked" = 1 for the time its probe runs and 0 when the probe finished; a mark
// still set at the next start means the probe never finished (it hung, crashed the process or
// ran past its time limit), and the compressor is skipped from then on until the mark is
// cleared by hand. Read and written on the thread that probes (the user-interface thread).
#include "appkit/CIniProfile.h"
#include "appkit/CRegistry.h"
#include "platform/mfc/CString.h"

class UCodecCache {
public:
    virtual ~UCodecCache() = default;
    // The cache file's path in the user's folder.
    static CString GetPath();
    // One value of a compressor's section; missing values read as the default.
    static ULONG GetValue(const char* section, const char* key, ULONG defaultValue);
    static CString GetText(const char* section, const char* key, const char* defaultText);
    static void SetValue(const char* section, const char* key, ULONG value);
    static void SetText(const char* section, const char* key, const char* text);
};

class StCodecGuard {
public:
    // Marks the compressor of that friendly name blocked.
    explicit StCodecGuard(const char* friendlyName);
    StCodecGuard(const StCodecGuard&) = delete;
    StCodecGuard& operator=(const StCodecGuard&) = delete;
    // Clears the mark, unless KeepBlocked was called.
    virtual ~StCodecGuard();
    // The probe did not finish: the mark stays, so the compressor is skipped from now on.
    void KeepBlocked() { mKeep = true; }
    // Whether the compressor's section holds "Blocked" = 1 (missing: no).
    static bool IsBlocked(const char* friendlyName);

private:
    CString mName;
    bool mKeep = false;
};
