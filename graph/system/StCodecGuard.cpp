/*
 * Keeps named values in an ini file and marks a codec blocked there while a guard object lives. If
 * the process dies before the destructor runs, the mark stays, and IsBlocked reports that codec at
 * the next start.
 */
#include "graph/system/StCodecGuard.h"

#include "platform/win32/UserFolder.h"

CString UCodecCache::GetPath() { return GetUserFilePath("codecs.ini").c_str(); }

namespace {

// CRegistry receives the profile's address, so each caller declares the profile itself and keeps
// it alive until the read or write is done.
CRegistry Value(const char* section, const char* key, CIniProfile& profile)
{
    profile.SetIniFile(UCodecCache::GetPath());
    return CRegistry(section, key, &profile);
}

} // namespace

ULONG UCodecCache::GetValue(const char* section, const char* key, ULONG defaultValue)
{
    CIniProfile profile;
    return Value(section, key, profile).GetValue(defaultValue);
}

CString UCodecCache::GetText(const char* section, const char* key, const char* defaultText)
{
    CIniProfile profile;
    return Value(section, key, profile).GetTextValue(defaultText);
}

void UCodecCache::SetValue(const char* section, const char* key, ULONG value)
{
    CIniProfile profile;
    Value(section, key, profile).SetValue(value);
}

void UCodecCache::SetText(const char* section, const char* key, const char* text)
{
    CIniProfile profile;
    Value(section, key, profile).SetTextValue(text);
}

StCodecGuard::StCodecGuard(const char* friendlyName) : mName(friendlyName)
{
    UCodecCache::SetValue(mName, "Blocked", 1);
}

StCodecGuard::~StCodecGuard()
{
    if (!mKeep)
        UCodecCache::SetValue(mName, "Blocked", 0);
}

bool StCodecGuard::IsBlocked(const char* friendlyName)
{
    // A codec with no entry reads 0 and is not blocked.
    return UCodecCache::GetValue(friendlyName, "Blocked", 0) == 1;
}
