#pragma once
// The rules every profile of the runtime keeps, whether it comes from the system catalogue or
// from a saved text, and the small conversions its objects share. Any thread may call these.
#include <string>
#include <string_view>

#include "platform/wmf/ProfileData.h"
#include "platform/wmf/WmfInterfaces.h"

namespace wmf {

// One of the four system-profile versions.
bool IsProfileVersion(DWORD version);
// WMT_VER_4_0 for 4 and so on; 0 for a number that is no version.
DWORD VersionFromNumber(int number);

// Whether a stream can be encoded as described: a known encoder of its kind, a bitrate, a picture
// size and frame rate (video) or a sample rate and channel count (audio) within what the encoders
// take. False with the reason in *why.
bool IsValidStream(const StreamData& stream, std::string* why);
// Whether a profile is valid: a version, valid streams with unique numbers 1..127.
bool IsValidProfile(const ProfileData& profile, std::string* why);

// WMMEDIATYPE_Video or WMMEDIATYPE_Audio.
const GUID& StreamMajorType(StreamKind kind);

std::u16string WideFromUtf8(std::string_view text);
std::string Utf8FromWide(const WCHAR* text);

// Copies a text by the size-query convention (see WmfInterfaces.h); Length is DWORD or WORD.
template <class Length>
HRESULT CopyTextOut(const std::u16string& text, WCHAR* buffer, Length* length)
{
    if (!length)
        return E_POINTER;
    const size_t needed = text.size() + 1;
    if (needed > static_cast<size_t>(static_cast<Length>(~Length(0))))
        return E_FAIL; // cannot be told in the caller's length type
    if (!buffer) {
        *length = static_cast<Length>(needed);
        return S_OK;
    }
    if (*length < needed) {
        *length = static_cast<Length>(needed);
        return ASF_E_BUFFERTOOSMALL;
    }
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;
    *length = static_cast<Length>(needed);
    return S_OK;
}

} // namespace wmf
