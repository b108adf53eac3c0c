/*
 * Decides which profiles are acceptable and converts text between UTF-8 and UTF-16. IsValidProfile
 * tests the version and then passes each stream to IsValidStream; the first broken rule ends the
 * check, and Fail hands its reason to the caller. The functions keep nothing between calls.
 */
#include "platform/wmf/ProfileRules.h"

#include <initializer_list>
#include <set>

#include "platform/win32/TextConversion.h"

namespace wmf {

namespace {

// Returns false in every case, so a check can give its reason and leave in one statement. A null
// why drops the reason.
bool Fail(std::string* why, std::string reason)
{
    if (why)
        *why = std::move(reason);
    return false;
}

// The match is exact, so "WMV2" is not taken for "wmv2".
bool IsOneOf(const std::string& codec, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (codec == name)
            return true;
    return false;
}

} // namespace

bool IsProfileVersion(DWORD version)
{
    return version == WMT_VER_4_0 || version == WMT_VER_7_0 || version == WMT_VER_8_0 ||
           version == WMT_VER_9_0;
}

DWORD VersionFromNumber(int number)
{
    switch (number) {
    case 4:
        return WMT_VER_4_0;
    case 7:
        return WMT_VER_7_0;
    case 8:
        return WMT_VER_8_0;
    case 9:
        return WMT_VER_9_0;
    // IsProfileVersion refuses 0, so an unknown number is caught there if it is passed on.
    default:
        return 0;
    }
}

bool IsValidStream(const StreamData& stream, std::string* why)
{
    if (stream.number < 1 || stream.number > 127)
        return Fail(why, "stream number out of 1..127");
    if (stream.bitrate == 0)
        return Fail(why, "no bitrate");
    // Only the fields of the stream's own kind are tested; a sample rate left in a video stream
    // does no harm.
    if (stream.kind == StreamKind::Video) {
        if (!IsOneOf(stream.codec, {"msmpeg4", "wmv1", "wmv2"}))
            return Fail(why, "no Windows Media video encoder named \"" + stream.codec + "\"");
        // The encoders work on whole macroblock pairs of an even-sized picture.
        if (stream.width < 16 || stream.height < 16 || stream.width > 4096 ||
            stream.height > 4096 || stream.width % 2 || stream.height % 2)
            return Fail(why, "picture size not even or out of 16..4096");
        // At most 1000 frames per second, without dividing: 30000/1001 passes, and 1001/1 fails
        // because 1001 > 1000.
        if (stream.rateNumerator <= 0 || stream.rateDenominator <= 0 ||
            stream.rateNumerator >
                1000 * static_cast<int64_t>(stream.rateDenominator)) // no int overflow
            return Fail(why, "frame rate out of range");
    } else {
        if (!IsOneOf(stream.codec, {"wmav1", "wmav2"}))
            return Fail(why, "no Windows Media audio encoder named \"" + stream.codec + "\"");
        if (stream.sampleRate < 8000 || stream.sampleRate > 48000)
            return Fail(why, "sample rate out of 8000..48000");
        if (stream.channels < 1 || stream.channels > 2)
            return Fail(why, "channel count not 1 or 2");
    }
    return true;
}

bool IsValidProfile(const ProfileData& profile, std::string* why)
{
    if (!IsProfileVersion(profile.version))
        return Fail(why, "unknown version");
    // Holds the numbers seen so far; insert reports false in second for a repeat. A profile
    // without streams passes.
    std::set<WORD> numbers;
    for (const StreamData& stream : profile.streams) {
        if (!IsValidStream(stream, why))
            return false;
        if (!numbers.insert(stream.number).second)
            return Fail(why, "stream number " + std::to_string(stream.number) + " used twice");
    }
    return true;
}

const GUID& StreamMajorType(StreamKind kind)
{
    return kind == StreamKind::Video ? WMMEDIATYPE_Video : WMMEDIATYPE_Audio;
}

std::u16string WideFromUtf8(std::string_view text)
{
    // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered here.
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    // The first call measures and the second writes. As the size is given explicitly, no
    // terminating zero is counted: the two UTF-8 bytes of "é" need one unit. If measuring fails,
    // the result is empty.
    const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::u16string wide(needed > 0 ? needed : 0, u'\0');
    if (needed > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), needed);
    return wide;
}

std::string Utf8FromWide(const WCHAR* text)
{
    // Null and empty text both give an empty string, which also keeps a zero length from the
    // conversion below.
    if (!text || !*text)
        return {};
    const int size = static_cast<int>(WideLength(text));
    const int needed = WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
    std::string narrow(needed > 0 ? needed : 0, '\0');
    if (needed > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, size, narrow.data(), needed, nullptr, nullptr);
    return narrow;
}

} // namespace wmf
