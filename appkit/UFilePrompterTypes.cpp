/*
 * Fills a prompter's filter list from constant rows of pattern and description, in the order the
 * rows are named. The open lists share the same video rows, so the video kind and the video part
 * of the audio kind differ only in which rows they pick. The save list is a lookup by kind and
 * splitter type that adds at most one filter. Neither entry point keeps state between calls.
 */
#include "appkit/UFilePrompterTypes.h"

#include <initializer_list>

namespace {

struct SRow {
    const char* pattern;
    const char* description;
};

const SRow kV1 = {"*.3gp;*.3g2", "3GPP/3GPP2 Mobile Phone Video (*.3gp;*.3g2)"};
const SRow kV2 = {"*.avi", "Audio Visual Interleave (*.avi)"};
const SRow kV3 = {"*.dat", "VCD Media File (*.dat)"};
const SRow kV4 = {"*.divx", "DivX Video (*.divx)"};
const SRow kF1 = {"*.flc;*.fli", "Autodesk Animator Flic Files (*.flc;*.fli)"};
const SRow kF2 = {"*.gif", "Animated GIF (*.gif)"};
const SRow kV7 = {"*.ivf", "Intel Video Technology (*.ivf)"};
const SRow kV8 = {"*.mov;*.qt", "QuickTime (*.mov;*.qt)"};
const SRow kV9 = {"*.mp4", "MPEG-4 (*.mp4)"};
const SRow kV10 = {"*.mpg;*.mpeg;*.mp1;*.mp2;*.mpv;*.mpe;*.mpe",
                   "MPEG Video (*.mpg;*.mpeg;*.mp1;*.mp2;*.mpv;*.mpe;*.mpe)"};
const SRow kV11 = {"*.vob", "DVD Media File (*.vob)"};
const SRow kV12 = {"*.wmv;*.asf", "Windows Media Video (*.wmv;*.asf)"};
const SRow kV13 = {"*.xvid", "XviD Video (*.xvid)"};
const SRow kAudioRows[] = {
    {"*.ac3", "Dolby Digital (*.ac3)"},
    {"*.aif;*.aifc;*.aiff", "MacOS AIFF (*.aif;*.aifc;*.aiff)"},
    {"*.au;*.snd", "Sun Microsystems and NeXT Audio (*.au;*.snd)"},
    {"*.mp3", "MPEG Layer-3 Audio(*.mp3)"},
    {"*.mpa", "MPEG Audio(*.mpa)"},
    {"*.ogg", "OGG Vorbis (*.ogg)"},
    {"*.sd2", "Sound Designer 2 (*.sd2)"},
    {"*.wav", "Audio for Windows (*.wav)"},
    {"*.wma", "Windows Media Audio (*.wma)"},
};

// The list holds copies of the rows, but their pointers lead to string literals, which live as
// long as the program.
void Add(CFilePrompter* prompter, std::initializer_list<SRow> rows)
{
    for (const SRow& row : rows)
        prompter->AddFilter(row.pattern, row.description);
}

} // namespace

void UFilePrompterTypes::FillOpenPrompter(CFilePrompter* prompter, LONG flags, LONG kind)
{
    if (!prompter)
        return;
    if (kind == kVideo) {
        // The flags play no part for this kind. This list has the Flic and GIF rows but not kV11,
        // while the audio kind's video list below has kV11 and neither of those two.
        Add(prompter, {kV1, kV2, kV3, kV4, kF1, kF2, kV7, kV8, kV9, kV10, kV12, kV13});
    } else if (kind == kAudio) {
        // The two bits are tested separately: flags 3 adds the nine audio rows and then the eleven
        // video rows, and flags 0 adds nothing.
        if (flags & kOpenAudio)
            for (const SRow& row : kAudioRows)
                prompter->AddFilter(row.pattern, row.description);
        if (flags & kOpenVideo)
            Add(prompter, {kV1, kV2, kV3, kV4, kV7, kV8, kV9, kV10, kV11, kV12, kV13});
    }
}

void UFilePrompterTypes::FillSavePrompter(CFilePrompter* prompter, LONG kind, LONG splitterType)
{
    if (!prompter)
        return;
    struct SSave {
        LONG kind;
        LONG type;
        SRow row;
    };
    static const SSave kSave[] = {
        {kVideo, 1, {"*.avi", "Audio Visual Interleave (*.avi)"}},
        {kVideo, 2, {"*.mpg", "MPEG Video (*.mpg)"}},
        {kVideo, 4, {"*.wmv", "Windows Media Video (*.wmv)"}},
        {kAudio, 1, {"*.avi", "Audio Visual Interleave (*.avi)"}},
        {kAudio, 2, {"*.mp3", "MPEG Layer-3 Audio(*.mp3)"}},
        {kAudio, 4, {"*.wma", "Windows Media Audio (*.wma)"}},
        {kAudio, 5, {"*.wav", "Audio for Windows (*.wav)"}},
        {kAudio, 1000, {"*.ogg", "OGG Vorbis (*.ogg)"}},
    };
    for (const SSave& save : kSave) {
        // Both fields must match because the type numbers repeat between kinds: type 2 is *.mpg
        // for kVideo but *.mp3 for kAudio. Type 5 with kVideo matches no row, so no filter is
        // added.
        if (save.kind == kind && save.type == splitterType) {
            prompter->AddFilter(save.row.pattern, save.row.description);
            return;
        }
    }
}
