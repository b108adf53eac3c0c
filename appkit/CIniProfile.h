#pragma once
// CIniProfile: names the INI file that a CRegistry reads and writes instead of the registry.
// A plain value holding the file's full path; copies copy the path. One thread at a time.
#include "platform/mfc/CString.h"

class CIniProfile {
public:
    CIniProfile() = default;
    CIniProfile(const CIniProfile& other) = default;
    CIniProfile& operator=(const CIniProfile& other) = default;
    virtual ~CIniProfile() = default;

    void SetIniFile(const char* path) { mPath = path ? path : ""; }
    const CString& GetInitFile() const { return mPath; }

private:
    CString mPath;
};
