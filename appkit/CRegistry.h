#pragma once
// CRegistry: names one value by section and key and reads or writes it in the application's
// registry key (HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE \ "software" \ company \ application
// \ section, value = key) or, when a CIniProfile is attached, in that INI file (section, key).
// Cheap and short-lived: callers build one for a single read or write. Failures are not
// reported: a failed read gives the caller's default, a failed write is lost. Runs on the
// caller's thread; one object is used by one thread at a time.
#include "appkit/CIniProfile.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Registry.h"
#include "platform/win32/WinTypes.h"

class CRegistry {
public:
    // The company key used when no company text is set.
    static constexpr const char* kDefaultCompany = "Halvex";

    // profile: borrowed, null for the registry; must outlive the use of this object.
    CRegistry(const char* section = "", const char* key = "", CIniProfile* profile = nullptr);
    CRegistry(const CRegistry& other) = default;
    CRegistry& operator=(const CRegistry& other) = default;
    virtual ~CRegistry() = default;

    // The value's text; default when missing. INI values are read whole, however long.
    virtual CString GetTextValue(const char* defaultText);
    virtual ULONG GetValue(ULONG defaultValue);
    virtual void SetTextValue(const char* text);
    // In an INI file the value is written as signed decimal text ("%d"), so values from
    // 2147483648 on appear negative and read back as the same 32 bits.
    virtual void SetValue(ULONG value);
    // The registry half, used when no INI profile is attached.
    virtual CString GetTextValueInRegistry(const char* defaultText);
    virtual ULONG GetValueInRegistry(ULONG defaultValue);
    virtual void SetTextValueInRegistry(const char* text);
    virtual void SetValueInRegistry(ULONG value);

    void SetIniFile(CIniProfile* profile) { mProfile = profile; }
    void SetSection(const char* section) { mSection = section ? section : ""; }
    void SetKey(const char* key) { mKey = key ? key : ""; }
    void SetApplication(const char* application) { mApplication = application ? application : ""; }
    void SetCurrentUser(bool currentUser) { mCurrentUser = currentUser; }

    // The company text, or kDefaultCompany when it is empty.
    CString GetCompanyKey() const;
    // The application text, or the registry name of the running application's id.
    CString GetApplicationKey() const;
    // The application key, opened (company and application created when missing); the caller
    // closes it. Null when "software" cannot be opened or a key cannot be made.
    HKEY GetAppRegistryKey() const;
    // The section key below the application key, opened or created; the caller closes it.
    HKEY GetSectionKey() const;

private:
    CIniProfile* mProfile; // borrowed
    CString mCompany;
    CString mApplication;
    CString mSection;
    CString mKey;
    bool mCurrentUser = true;
};
