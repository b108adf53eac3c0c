/*
 * Looks up download addresses by tag in an INI file. Each named getter passes its fixed tag to the
 * one-argument lookup, which sets up the links file for that call; the two-argument lookup does
 * the reading, the fallback and the write-back.
 */
#include "appkit/UWebAddresses.h"

#include "appkit/CRegistry.h"
#include "appkit/UDirectoryUtils.h"

const char* UWebAddresses::GetHomePageAddress() { return "https://www.halvex.example/"; }

CString UWebAddresses::GetLinksFile()
{
    CString file = UDirectoryUtils::GetAppDirectory();
    // The name is appended without a separator, so the directory has to end with one.
    file += "settings.ini";
    return file;
}

CString UWebAddresses::GetAddressByTag(const char* tag)
{
    CIniProfile links;
    links.SetIniFile(GetLinksFile());
    return GetAddressByTag(tag, links);
}

CString UWebAddresses::GetAddressByTag(const char* tag, CIniProfile& links)
{
    CRegistry value("Link", tag, &links);
    CString address = value.GetTextValue("");
    // A missing key reads as the empty default, so it takes the same path as a key stored empty.
    if (address.IsEmpty()) {
        address = GetHomePageAddress();
        value.SetTextValue(address);
    }
    return address;
}

CString UWebAddresses::GetDxDownloadAddress() { return GetAddressByTag("Download DX"); }
CString UWebAddresses::GetWmfDownloadAddress() { return GetAddressByTag("Download WMF"); }
CString UWebAddresses::GetAspiDownloadAddress() { return GetAddressByTag("Download ASPI"); }
CString UWebAddresses::GetOggVorbisDownloadAddress()
{
    return GetAddressByTag("Download OGG Vorbis");
}
CString UWebAddresses::GetAc3DownloadAddress() { return GetAddressByTag("Download AC3"); }
CString UWebAddresses::GetDivxDownloadAddress() { return GetAddressByTag("Download Divx"); }
CString UWebAddresses::GetQuickTimeDownloadAddress() { return GetAddressByTag("Download QT"); }
CString UWebAddresses::GetTtsEngineDownloadAddress()
{
    return GetAddressByTag("Download TTS English");
}
