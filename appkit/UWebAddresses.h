#pragma once
// UWebAddresses: the addresses of the download pages for runtimes and codecs the media engine
// may need. They live in "settings.ini" beside the program, section "Link", one key per tag,
// so they can change without a rebuild; a missing or empty address falls back to the maker's
// home page, which is written back under the tag (when the file can be written). Any thread
// that may read the program's folder.
#include "appkit/CIniProfile.h"
#include "platform/mfc/CString.h"

class UWebAddresses {
public:
    virtual ~UWebAddresses() = default;

    // The maker's home page: the fallback of every link and the application's web command.
    static const char* GetHomePageAddress();
    // The links file: the program's folder + "settings.ini".
    static CString GetLinksFile();

    static CString GetDxDownloadAddress();
    static CString GetWmfDownloadAddress();
    static CString GetAspiDownloadAddress();
    static CString GetOggVorbisDownloadAddress();
    static CString GetAc3DownloadAddress();
    static CString GetDivxDownloadAddress();
    static CString GetQuickTimeDownloadAddress();
    static CString GetTtsEngineDownloadAddress();

    // The address stored under the tag in the links file.
    static CString GetAddressByTag(const char* tag);
    // The same in the given links file (borrowed for the call).
    static CString GetAddressByTag(const char* tag, CIniProfile& links);
};
