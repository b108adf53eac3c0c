#pragma once
// The file readers created by class id that load their file through IFileSourceFilter and offer
// a video and an audio output: the Windows Media source (pins by position), the ASF reader
// (pins "Video" and "Audio" by type) and the engine's QuickTime source (pins by type). Each
// owns its file-source interface (one reference) and its two pins. Thread of the graph.
#include "graph/wrappers/CFileSourceFilter.h"

// The part the readers share: the file-source interface and the video and audio pins, and
// the load that follows the filter's creation.
class CFileReaderPins {
public:
    // owner: borrowed, the wrapper that owns this part. byPosition: pins are the 1st and 2nd
    // output pin; otherwise they are found by media type.
    CFileReaderPins(CDirectShowFilter* owner, bool byPosition);
    CFileReaderPins(const CFileReaderPins&) = delete;
    CFileReaderPins& operator=(const CFileReaderPins&) = delete;
    virtual ~CFileReaderPins();

    // Takes the file-source interface of filter (borrowed) and loads path into it; false when
    // the filter has none or refuses the file.
    bool Load(IBaseFilter* filter, const std::string& path);
    // The interface, then the video and the audio pin.
    void Release();

    CFilterPin* mVideoPin;                    // owned
    CFilterPin* mAudioPin;                    // owned
    IFileSourceFilter* mFileSource = nullptr; // one reference
};

class CWmvFileSourceFilter : public CFileSourceFilter {
public:
    CWmvFileSourceFilter(CDirectShowGraph* graph, const char* name);
    virtual ~CWmvFileSourceFilter();
    // Creates the filter by class id and loads the file; on any failure released, false.
    bool Create() override;
    void Release() override;
    // Borrowed; valid while this wrapper lives.
    CFilterPin* GetVideoOutPin() const { return mReader.mVideoPin; }
    CFilterPin* GetAudioOutPin() const { return mReader.mAudioPin; }

protected:
    CFileReaderPins mReader;
};

// The ASF reader: pins renamed "Video" and "Audio" and found by type; no creation message.
class CAsfReader : public CWmvFileSourceFilter {
public:
    CAsfReader(CDirectShowGraph* graph, const char* name);
    virtual ~CAsfReader();
};

class CQuickTimeDecoder : public CFileSourceFilter {
public:
    CQuickTimeDecoder(CDirectShowGraph* graph, const char* name);
    virtual ~CQuickTimeDecoder();
    bool Create() override;
    void Release() override;
    CFilterPin* GetVideoOutPin() const { return mReader.mVideoPin; }
    CFilterPin* GetAudioOutPin() const { return mReader.mAudioPin; }

protected:
    CFileReaderPins mReader;
};
