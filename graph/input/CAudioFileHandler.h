#pragma once
// CAudioFileHandler: the audio file a slide show plays under its slides: its path, container
// type and audio stream type. Plain stores. One thread at a time.
#include <string>

#include "graph/base/EMediaTypes.h"

class CAudioFileHandler {
public:
    virtual ~CAudioFileHandler() = default;
    void SetAudioFile(const char* path) { mAudioFile = path != nullptr ? path : ""; }
    void SetAudioFileSplitterType(ESplitterType type) { mAudioFileSplitterType = type; }
    void SetAudioFileAudioType(EAudioType type) { mAudioFileAudioType = type; }
    const char* GetAudioFile() const { return mAudioFile.c_str(); }
    ESplitterType GetAudioFileSplitterType() const { return mAudioFileSplitterType; }
    EAudioType GetAudioFileAudioType() const { return mAudioFileAudioType; }
    // Gives other (borrowed; null does nothing) this file, splitter type and audio type.
    void CopyAudioInfoTo(CAudioFileHandler* other) const
    {
        if (other == nullptr)
            return;
        other->mAudioFile = mAudioFile;
        other->mAudioFileSplitterType = mAudioFileSplitterType;
        other->mAudioFileAudioType = mAudioFileAudioType;
    }

protected:
    std::string mAudioFile;
    ESplitterType mAudioFileSplitterType = kSplitterDetect;
    EAudioType mAudioFileAudioType = kAudioNone;
};
