#pragma once
// UFilePrompterTypes: fills a file prompter with the system's lists of media file types.
// Static operations; user-interface thread.
#include "appkit/CFilePrompter.h"
#include "platform/win32/WinTypes.h"

class UFilePrompterTypes {
public:
    virtual ~UFilePrompterTypes() = default;

    // The kinds of media a prompter lists.
    static constexpr LONG kVideo = 1;
    static constexpr LONG kAudio = 2;
    // Flags of an audio open list: bit 2 the audio types, bit 1 the video types after them.
    static constexpr LONG kOpenAudio = 2;
    static constexpr LONG kOpenVideo = 1;

    // The open lists of the kind; nothing for a null prompter or another kind.
    static void FillOpenPrompter(CFilePrompter* prompter, LONG flags, LONG kind);
    // The one filter of the output container type (the media model's splitter type values:
    // 1 AVI, 2 MPEG-1, 4 Windows Media, 5 WAV, 1000 Ogg); nothing for an unlisted combination.
    static void FillSavePrompter(CFilePrompter* prompter, LONG kind, LONG splitterType);
};
