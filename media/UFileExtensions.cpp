/*
 * Maps a container type to a fixed extension text through two separate switches, because one
 * container can need different extensions for video and audio.
 */
#include "media/UFileExtensions.h"

const char* UFileExtensions::GetVideoExtension(ESplitterType type)
{
    switch (type) {
    case kSplitterAvi:
        return "avi";
    case kSplitterMpeg1:
    case kSplitterMpeg2:
        return "mpg";
    case kSplitterWindowsMedia:
        return "wmv";
    default:
        return kUnknown;
    }
}

const char* UFileExtensions::GetAudioExtension(ESplitterType type)
{
    switch (type) {
    case kSplitterAvi:
        return "avi";
    // MPEG-1 gives "mp3" here but "mpg" in the video form; MPEG-2 has no audio form and falls to
    // the default.
    case kSplitterMpeg1:
        return "mp3";
    case kSplitterWindowsMedia:
        return "wma";
    case kSplitterWav:
        return "wav";
    case kSplitterOgg:
        return "ogg";
    default:
        return kUnknown;
    }
}
