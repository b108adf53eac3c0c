/*
 * The constructor reads the version record once and keeps just four numbers, which the text
 * methods format on demand. Every early return leaves the parts at zero.
 */
#include "sysutil/CVersion.h"

#include <cstdio>
#include <vector>

#include "core/UStringBuffer.h"
#include "platform/win32/VersionInfo.h"

CVersion::CVersion(const char* file)
{
    if (!file)
        return;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(file, &handle);
    if (size == 0)
        return;
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoA(file, handle, size, block.data()))
        return;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), "\\", reinterpret_cast<LPVOID*>(&info), &length) || !info ||
        length < sizeof(VS_FIXEDFILEINFO))
        return;
    // Each 32-bit half packs two parts, high word first: 0x00020005 gives 2 and 5. The parts are
    // copied out because info points into block, which ends with the constructor.
    mMajor = HIWORD(info->dwFileVersionMS);
    mMinor = LOWORD(info->dwFileVersionMS);
    mThird = HIWORD(info->dwFileVersionLS);
    mFourth = LOWORD(info->dwFileVersionLS);
}

char* CVersion::GetVersionText() const
{
    char* text = UStringBuffer::Reserve(128);
    std::snprintf(text, 128, "%d.%d.%d.%d", mMajor, mMinor, mThird, mFourth);
    return text;
}

char* CVersion::GetSimpleVersionText() const
{
    char* text = UStringBuffer::Reserve(128);
    std::snprintf(text, 128, "%d.%d.%d", mMajor, mMinor, mThird);
    return text;
}
