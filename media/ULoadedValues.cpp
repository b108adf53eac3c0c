/*
 * Decides whether values read from storage are usable, before the loading code hands them to Take.
 * Codes are tested as plain LONG numbers, so an unknown one can be refused before it becomes an
 * enumeration value. The text checks accept null and treat it as empty.
 */
#include "media/ULoadedValues.h"

#include <cmath>
#include <cstring>

bool ULoadedValues::IsSplitterType(LONG code)
{
    switch (code) {
    case kSplitterDetect:
    case kSplitterAvi:
    case kSplitterMpeg1:
    case kSplitterMpeg2:
    case kSplitterWindowsMedia:
    case kSplitterWav:
    case kSplitterQuickTime:
    case kSplitterRealVideo:
    case kSplitterDvCamcorder:
    case kSplitterAnalogVideo:
    case kSplitterMidi:
    case kSplitterMod:
    case kSplitterWindowsMediaIcm:
    case kSplitterMpeg2Demux:
    case kSplitterOgg:
    case kSplitterAc3:
        return true;
    default:
        return false;
    }
}

bool ULoadedValues::IsVideoType(LONG code)
{
    switch (code) {
    case kVideoScreenCapture:
    case kVideoInterVideo:
    case kVideoFfdMpeg4:
    case kVideoDivxMpeg4:
    case kVideoXvidMpeg4:
        return true;
    default:
        // The codes listed above lie apart from this unbroken range, so a new type outside it
        // needs a case of its own.
        return code >= kVideoDetect && code <= kVideoMpeg4sDmo; // the codes 0 to 19 all exist
    }
}

bool ULoadedValues::IsAudioType(LONG code)
{
    switch (code) {
    case kAudioOggVorbis:
    case kAudioAc3:
    case kAudioInterVideo:
        return true;
    default:
        return code >= kAudioDetect && code <= kAudioAcelpNet; // the codes 0 to 16 all exist
    }
}

bool ULoadedValues::IsScaling(LONG code) { return code >= kScaleToFit && code <= kLetterBox; }

// Zero passes; NaN and both infinities fail the finite test.
bool ULoadedValues::IsMeasure(double value) { return std::isfinite(value) && value >= 0.0; }

bool ULoadedValues::IsPath(const char* path)
{
    // Bytes are read as unsigned so that those of UTF-8 sequences, 0x80 and up, do not look like
    // negative values below 0x20.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(path ? path : ""); *c;
         ++c) {
        const bool control = *c < 0x20 || *c == 0x7F;
        if (control && *c != '\t' && *c != '\n' && *c != '\r')
            return false;
    }
    return true;
}

CString ULoadedValues::NameOnly(const char* name)
{
    const char* text = name ? name : "";
    // With "a/b.avi" the result is "b.avi"; with "a/" nothing follows the slash, so the result is
    // empty.
    const char* slash = std::strrchr(text, '/');
    const char* last = slash ? slash + 1 : text;
    if (std::strcmp(last, ".") == 0 || std::strcmp(last, "..") == 0)
        return CString();
    return CString(last);
}
