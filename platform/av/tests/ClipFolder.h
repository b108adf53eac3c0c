#pragma once
// The standard clips, written once per test executable into a temporary folder that is removed
// when the executable ends. Tests that need their own variants write them beside the others.
#include <gtest/gtest.h>

#include <string>

#include "platform/av/FormatMap.h"
#include "platform/av/TestClips.h"
#include "testsupport/TempHome.h"

namespace avtest {

class ClipFolder {
public:
    static ClipFolder& Get()
    {
        static ClipFolder folder;
        return folder;
    }
    ~ClipFolder() { kttest::RemoveTree(mPath); }

    const std::string& Path() const { return mPath; }
    std::string PathOf(const std::string& name) const { return mPath + "/" + name; }
    const std::vector<av::testing::NamedClip>& Clips() const { return mClips; }
    const std::string& Failure() const { return mFailure; }

private:
    ClipFolder() : mPath(kttest::MakeTempDir("lumetra-av")), mClips(av::testing::StandardClips())
    {
        for (const auto& clip : mClips) {
            std::string error;
            if (!av::testing::WriteClip(clip.recipe, PathOf(clip.name), &error))
                mFailure += clip.name + ": " + error + "; ";
        }
    }
    std::string mPath;
    std::vector<av::testing::NamedClip> mClips;
    std::string mFailure;
};

// The container kind a clip's muxer writes.
inline av::Container KindOfMuxer(const std::string& muxer)
{
    if (muxer == "mpeg")
        return av::Container::Mpeg1System;
    if (muxer == "vob")
        return av::Container::Mpeg2Program;
    if (muxer == "wav")
        return av::Container::Wav;
    if (muxer == "dv")
        return av::Container::Dv;
    if (muxer == "ogg")
        return av::Container::Ogg;
    if (muxer == "ac3")
        return av::Container::Ac3;
    if (muxer == "asf")
        return av::Container::Asf;
    if (muxer == "mov" || muxer == "mp4")
        return av::Container::QuickTime;
    return av::Container::Avi;
}

} // namespace avtest
