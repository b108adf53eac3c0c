#pragma once
// The file input chains of the other containers: those with a splitter of their own (MPEG-1,
// MPEG-2 through the splitter or the demultiplexer, WAV, Ogg, AC-3), each trying its fixed lists
// of decoder types, and those whose source delivers the streams itself (Windows Media through
// the ASF reader, QuickTime through the engine's movie source). Own their wrappers as
// CFileInputFilters does. One thread at a time.
#include <functional>
#include <initializer_list>
#include <vector>

#include "graph/input/CFileInputFilters.h"

// A chain with a splitter made by makeSplitter (named "Splitter") and fixed decoder lists.
class CSplitterInputFilters : public CFileInputFilters {
public:
    using TMakeSplitter = CSplitterFilter* (*)(CDirectShowGraph* graph);
    CSplitterInputFilters(CDirectShowGraph* graph, TMakeSplitter makeSplitter,
                          std::initializer_list<int> videoTypes,
                          std::initializer_list<int> audioTypes);
    virtual ~CSplitterInputFilters();
    bool AllocateFilters() override;
    void FillVideoDecoders(CPointerList& list, const GUID& majortype, const GUID& subtype,
                           const GUID& formattype) override;
    void FillAudioDecoders(CPointerList& list, const GUID& majortype, const GUID& subtype,
                           const GUID& formattype) override;

private:
    TMakeSplitter mMakeSplitter;
    std::vector<int> mVideoTypes;
    std::vector<int> mAudioTypes;
};

#define KT_SPLITTER_CHAIN(Class)                                                                   \
    class Class : public CSplitterInputFilters {                                                   \
    public:                                                                                        \
        explicit Class(CDirectShowGraph* graph);                                                   \
        virtual ~Class();                                                                          \
    }

KT_SPLITTER_CHAIN(CMpeg1InputFilters);      // 2
KT_SPLITTER_CHAIN(CMpeg2InputFilters);      // 3
KT_SPLITTER_CHAIN(CMpeg2DemuxInputFilters); // 14
KT_SPLITTER_CHAIN(CWavInputFilters);        // 5
KT_SPLITTER_CHAIN(COggInputFilters);        // 1000
KT_SPLITTER_CHAIN(CAc3InputFilters);        // 1001

#undef KT_SPLITTER_CHAIN

// A chain whose "File" source offers the video and audio pins itself; no splitter.
class CSourceStreamsInputFilters : public CFileInputFilters {
public:
    explicit CSourceStreamsInputFilters(CDirectShowGraph* graph);
    virtual ~CSourceStreamsInputFilters();
    bool ConnectFilters() override;
    CFilterPin* GetVideoOutPin() override;
    CFilterPin* GetAudioOutPin() override;
    // The common reading; failing that, the source's pin, true whenever there is a source.
    bool ReadVideoInfo() override;
    bool ReadAudioInfo() override;

protected:
    // The source's own pins (borrowed from the source wrapper); null without a source.
    virtual CFilterPin* GetSourceVideoPin() = 0;
    virtual CFilterPin* GetSourceAudioPin() = 0;
};

// Windows Media (4) through the ASF reader.
class CWmvInputFilters : public CSourceStreamsInputFilters {
public:
    explicit CWmvInputFilters(CDirectShowGraph* graph);
    virtual ~CWmvInputFilters();
    bool AllocateFilters() override;
    void FillVideoDecoders(CPointerList& list, const GUID& majortype, const GUID& subtype,
                           const GUID& formattype) override;
    void FillAudioDecoders(CPointerList& list, const GUID& majortype, const GUID& subtype,
                           const GUID& formattype) override;

protected:
    CFilterPin* GetSourceVideoPin() override;
    CFilterPin* GetSourceAudioPin() override;
};

// QuickTime (6) through the engine's movie source, which delivers uncompressed video and PCM.
class CQuickTimeInputFilters : public CSourceStreamsInputFilters {
public:
    explicit CQuickTimeInputFilters(CDirectShowGraph* graph);
    virtual ~CQuickTimeInputFilters();
    bool AllocateFilters() override;

protected:
    CFilterPin* GetSourceVideoPin() override;
    CFilterPin* GetSourceAudioPin() override;
};
