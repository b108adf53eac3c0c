/*
 * Reads and writes a single named value, choosing the INI file or the registry by whether a
 * profile is attached. The four public accessors make that choice and pass registry work to their
 * InRegistry counterparts. Those get a handle from GetSectionKey, which walks from "software"
 * through company and application to the section, and they close it themselves. No handle is kept
 * between calls.
 */
#include "appkit/CRegistry.h"

#include <cstdio>
#include <vector>

#include "appkit/UApplicationUtils.h"
#include "core/StApplicationId.h"
#include "platform/win32/Profile.h"

namespace {
// Reads and writes ask for the same rights, so a read also falls back to its default where the
// user may not write.
constexpr REGSAM kAccess = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;

// Creates or opens name below parent; null when that fails.
HKEY CreateBelow(HKEY parent, const char* name)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(parent, name, 0, nullptr, 0, kAccess, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return nullptr;
    return key;
}
} // namespace

CRegistry::CRegistry(const char* section, const char* key, CIniProfile* profile)
    : mProfile(profile), mSection(section ? section : ""), mKey(key ? key : "")
{}

CString CRegistry::GetTextValue(const char* defaultText)
{
    if (!mProfile)
        return GetTextValueInRegistry(defaultText);
    // Read the whole value: a value may be a path, and a path is never cut short. The
    // function answers size - 1 when the value did not fit, so grow until it does.
    std::vector<char> buffer(1024);
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD read = GetPrivateProfileStringA(mSection, mKey, defaultText ? defaultText : "",
                                                    buffer.data(), size, mProfile->GetInitFile());
        // With 1024 bytes, 1022 characters pass (1023 < 1024). An answer of 1023 may be a cut
        // value, so the buffer doubles to 2048 and the read is repeated.
        if (read + 1 < size)
            return CString(buffer.data());
        buffer.resize(buffer.size() * 2);
    }
}

ULONG CRegistry::GetValue(ULONG defaultValue)
{
    if (!mProfile)
        return GetValueInRegistry(defaultValue);
    return static_cast<ULONG>(GetPrivateProfileIntA(mSection, mKey, static_cast<INT>(defaultValue),
                                                    mProfile->GetInitFile()));
}

void CRegistry::SetTextValue(const char* text)
{
    if (!mProfile) {
        SetTextValueInRegistry(text);
        return;
    }
    // A null text is passed on as null, which the profile function takes as a request to delete
    // the key; the registry half stores an empty string instead.
    WritePrivateProfileStringA(mSection, mKey, text, mProfile->GetInitFile());
}

void CRegistry::SetValue(ULONG value)
{
    if (!mProfile) {
        SetValueInRegistry(value);
        return;
    }
    char text[16];
    // The longest result, "-2147483648", needs 12 bytes with its terminator, so 16 are enough.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    WritePrivateProfileStringA(mSection, mKey, text, mProfile->GetInitFile());
}

CString CRegistry::GetTextValueInRegistry(const char* defaultText)
{
    const CString fallback(defaultText ? defaultText : "");
    HKEY section = GetSectionKey();
    if (!section)
        return fallback;
    DWORD size = 0;
    // The first query has no buffer and only asks for the size; the second fetches that many
    // bytes.
    bool ok = RegQueryValueExA(section, mKey, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
    std::vector<char> buffer;
    if (ok) {
        // The extra zero byte ends the text even when the stored data has no terminator, and makes
        // an empty value a valid empty string.
        buffer.assign(static_cast<size_t>(size) + 1, 0);
        DWORD read = size;
        ok = RegQueryValueExA(section, mKey, nullptr, nullptr,
                              reinterpret_cast<BYTE*>(buffer.data()), &read) == ERROR_SUCCESS;
    }
    RegCloseKey(section);
    return ok ? CString(buffer.data()) : fallback;
}

ULONG CRegistry::GetValueInRegistry(ULONG defaultValue)
{
    HKEY section = GetSectionKey();
    if (!section)
        return defaultValue;
    DWORD value = 0;
    DWORD size = sizeof value;
    // Data longer than four bytes does not fit, so the query fails and the default is returned.
    const bool ok = RegQueryValueExA(section, mKey, nullptr, nullptr,
                                     reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS;
    RegCloseKey(section);
    return ok ? value : defaultValue;
}

void CRegistry::SetTextValueInRegistry(const char* text)
{
    HKEY section = GetSectionKey();
    if (!section)
        return;
    const CString value(text ? text : "");
    // The size of a REG_SZ counts its terminator: "abc" is stored as 4 bytes.
    RegSetValueExA(section, mKey, 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(static_cast<const char*>(value)),
                   static_cast<DWORD>(value.GetLength() + 1));
    RegCloseKey(section);
}

void CRegistry::SetValueInRegistry(ULONG value)
{
    HKEY section = GetSectionKey();
    if (!section)
        return;
    const DWORD data = value;
    RegSetValueExA(section, mKey, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
    RegCloseKey(section);
}

CString CRegistry::GetCompanyKey() const
{
    return mCompany.IsEmpty() ? CString(kDefaultCompany) : mCompany;
}

CString CRegistry::GetApplicationKey() const
{
    return mApplication.IsEmpty() ? UApplicationUtils::GetRegistryName(StApplicationId::Id())
                                  : mApplication;
}

HKEY CRegistry::GetAppRegistryKey() const
{
    HKEY software = nullptr;
    // "software" is opened, never created.
    if (RegOpenKeyExA(mCurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, "software", 0, kAccess,
                      &software) != ERROR_SUCCESS)
        return nullptr;
    HKEY application = nullptr;
    // Each parent can be closed once its child is open, since a child handle stays valid without
    // it. Only the application handle leaves this method.
    if (HKEY company = CreateBelow(software, GetCompanyKey())) {
        application = CreateBelow(company, GetApplicationKey());
        RegCloseKey(company);
    }
    RegCloseKey(software);
    return application;
}

HKEY CRegistry::GetSectionKey() const
{
    HKEY application = GetAppRegistryKey();
    if (!application)
        return nullptr;
    // Reads come through here as well, so asking for a value in a missing section creates that
    // section.
    HKEY section = CreateBelow(application, mSection);
    RegCloseKey(application);
    return section;
}
