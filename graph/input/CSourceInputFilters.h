#pragma once
// The input chains that do not read a media file: an audio CD track through the double buffer,
// a slide show of still pictures with an optional audio file, and the audio and video test
// sources of the codec probes. Each owns its wrappers (the slide show's source is a member).
// None tells a position. One thread at a time: the one that builds the graph.
#include "graph/wrappers/CAudioCdTrackFilter.h"
#include "graph/input/CAudioFileHandler.h"
#include "graph/wrappers/CConverterFilters.h"
#include "graph/input/CFileInputFilters.h"
#include "graph/input/CInputFilters.h"
#include "graph/wrappers/CSlideShowFilter.h"
#include "graph/wrappers/CTestSignalSources.h"

class CAudioCdInputFilters : public CInputFilters {
public:
    explicit CAudioCdInputFilters(CDirectShowGraph* graph);
    virtual ~CAudioCdInputFilters();
    bool AllocateFilters() override;
    bool CreateFilters() override;
    bool ConnectFilters() override;
    CFilterPin* GetAudioOutPin() override;
    void Release() override;

    void SetAdapterId(unsigned char id) { mAdapterId = id; }
    void SetScsiId(unsigned char id) { mScsiId = id; }
    void SetTrackNumber(unsigned char track) { mTrackNumber = track; }

protected:
    CAudioCdTrackFilter* mTrackSource = nullptr;  // owned
    CDoubleBufferFilter* mDoubleBuffer = nullptr; // owned
    unsigned char mAdapterId = 0;
    unsigned char mScsiId = 0;
    unsigned char mTrackNumber = 0;
};

class CSlideShowInputFilters : public CInputFilters, public CAudioFileHandler {
public:
    explicit CSlideShowInputFilters(CDirectShowGraph* graph);
    virtual ~CSlideShowInputFilters();
    bool AllocateFilters() override { return true; }
    // The slide source, then the audio file's chain when an audio file is set; a file that
    // cannot be opened fails the whole show.
    bool CreateFilters() override;
    bool ConnectFilters() override { return true; }
    CFilterPin* GetVideoOutPin() override;
    CFilterPin* GetAudioOutPin() override;
    void Release() override;

    void SetSlideWidth(unsigned short width) { mSlideSource.SetSlideWidth(width); }
    void SetSlideHeight(unsigned short height) { mSlideSource.SetSlideHeight(height); }
    void AddSlide(const char* path, double aspectRatio, double duration)
    {
        mSlideSource.AddSlide(path, aspectRatio, duration);
    }

protected:
    CSlideShowFilter mSlideSource;
    CFileInputFilters* mAudioChain = nullptr; // owned
};

// A chain of one test source whose output is the video or the audio pin.
template <typename TSource, bool kVideo>
class CTestInputFilters : public CInputFilters {
public:
    explicit CTestInputFilters(CDirectShowGraph* graph) : CInputFilters(graph) {}
    virtual ~CTestInputFilters()
    {
        CTestInputFilters::Release();
        delete mSource;
    }
    bool AllocateFilters() override
    {
        if (mSource == nullptr)
            mSource = new TSource(mGraph, kVideo ? "Video Test" : "Audio Test");
        return true;
    }
    bool CreateFilters() override
    {
        if (mSource != nullptr && mSource->Create())
            return true;
        Release();
        return false;
    }
    bool ConnectFilters() override { return true; }
    CFilterPin* GetVideoOutPin() override
    {
        return kVideo && mSource != nullptr ? mSource->GetOutputPin() : nullptr;
    }
    CFilterPin* GetAudioOutPin() override
    {
        return !kVideo && mSource != nullptr ? mSource->GetOutputPin() : nullptr;
    }
    void Release() override
    {
        if (mSource != nullptr)
            mSource->Release();
    }

protected:
    TSource* mSource = nullptr; // owned
};

class CAudioTestInputFilters : public CTestInputFilters<CAudioTestSource, false> {
public:
    using CTestInputFilters::CTestInputFilters;
};

class CVideoTestInputFilters : public CTestInputFilters<CVideoTestSource, true> {
public:
    using CTestInputFilters::CTestInputFilters;
};
