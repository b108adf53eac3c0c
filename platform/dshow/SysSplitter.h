#pragma once
// CSysSplitter: the container splitters over FFmpeg's demuxers, one class with a personality
// per CLSID (AVI, MPEG-1, MPEG-2 and the MPEG-2 demultiplexer, WAV, Ogg, AC-3, and the two
// Windows Media readers). A pull splitter has an input pin "Input" that connects to a file
// source's IAsyncReader and opens the data as its own container only (any other refuses the
// connection, so detection by trial works); a reader personality is a source with
// IFileSourceFilter instead. Either way, one output pin per usable stream then appears,
// typed as the stream is coded, delivering its compressed packets with times in 100 ns from a
// streaming thread of the filter's own (started by Pause, ended by Stop). Output pins answer
// IMediaSeeking in media time. The demuxer is used by one thread at a time: the connecting
// thread, then the streaming thread while it runs (seeking stops it first).
#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/av/Demuxer.h"
#include "platform/dshow/CBaseFilter.h"
#include "platform/dshow/CBaseOutputPin.h"
#include "platform/dshow/DShowGuids.h"
#include "platform/dshow/SysPositionSeeking.h"

struct SysSplitterKind {
    const CLSID* clsid;
    const char16_t* name;    // the object name
    av::Container container; // the one container it opens
    bool reader;             // a file reader (IFileSourceFilter) rather than a pull splitter
    bool pinsByStream;       // outputs named "Stream 00", "Stream 01"... (else "Video", "Audio")
};

// Every personality, in registration order: the system registers one class per entry.
inline constexpr std::array kSysSplitterKinds = {
    SysSplitterKind{&CLSID_AviSplitter, u"AVI Splitter", av::Container::Avi, false, true},
    SysSplitterKind{&CLSID_MPEG1Splitter, u"MPEG-1 Splitter", av::Container::Mpeg1System, false,
                    false},
    SysSplitterKind{&CLSID_MMSPLITTER, u"MPEG-2 Splitter", av::Container::Mpeg2Program, false,
                    false},
    SysSplitterKind{&CLSID_MPEG2Demultiplexer, u"MPEG-2 Demultiplexer", av::Container::Mpeg2Program,
                    false, false},
    SysSplitterKind{&CLSID_WAVEParser, u"Wave Parser", av::Container::Wav, false, false},
    SysSplitterKind{&CLSID_OggSplitter, u"Ogg Splitter", av::Container::Ogg, false, false},
    SysSplitterKind{&CLSID_Ac3Parser, u"AC-3 Parser", av::Container::Ac3, false, false},
    SysSplitterKind{&CLSID_WMAsfReader, u"WM ASF Reader", av::Container::Asf, true, false},
    SysSplitterKind{&CLSID_WindowsMediaSource, u"Windows Media Source", av::Container::Asf, true,
                    false},
};

class CSysSplitter;

// The pull input: connects to an IAsyncReader and opens the container through it.
class CSysSplitterInputPin final : public CBasePin {
public:
    CSysSplitterInputPin(CSysSplitter* filter, CCritSec* lock, HRESULT* result);
    virtual ~CSysSplitterInputPin();
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT CheckConnect(IPin* pin) override;
    HRESULT CompleteConnect(IPin* receivePin) override;
    HRESULT BreakConnect() override;
    HRESULT BeginFlush() override { return S_OK; }
    HRESULT EndFlush() override { return S_OK; }

private:
    CSysSplitter* mSplitter;         // borrowed: the owner
    IAsyncReader* mReader = nullptr; // a reference between CheckConnect and BreakConnect
};

class CSysSplitterOutputPin final : public CBaseOutputPin, public CSysPositionSeeking {
public:
    // stream: the demuxer's stream this pin carries; type: its media type.
    CSysSplitterOutputPin(CSysSplitter* filter, CCritSec* lock, HRESULT* result, LPCWSTR name,
                          int stream, const CMediaType& type, LONG bufferSize);
    virtual ~CSysSplitterOutputPin();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

    // IMediaSeeking: media time only (the base's); positions are the filter's (all pins seek
    // together), and unlike a writer's they can be set.
    LONGLONG SeekingPosition() override;
    bool SeekingDuration(LONGLONG* duration) override;
    HRESULT GetCapabilities(DWORD* capabilities) override;
    HRESULT GetStopPosition(LONGLONG* stop) override;
    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                         DWORD stopFlags) override;
    HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override;
    HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
    HRESULT SetRate(double rate) override;

    int Stream() const { return mStream; }
    // Streaming thread: copies one packet into a sample and delivers it. S_FALSE when the
    // downstream pin wants no more; an error when the packet cannot go on.
    HRESULT DeliverPacket(const av::MediaPacket& packet, bool discontinuity);

private:
    CSysSplitter* mSplitter; // borrowed: the owner
    int mStream;
    CMediaType mType;
    LONG mBufferSize;
};

class CSysSplitter final : public CBaseFilter, public IFileSourceFilter {
public:
    // A factory function per personality (index into kSysSplitterKinds).
    template <size_t Index>
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result)
    {
        return new CSysSplitter(kSysSplitterKinds[Index], outer, result);
    }
    CSysSplitter(const SysSplitterKind& kind, LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysSplitter();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    int GetPinCount() override;
    CBasePin* GetPin(int index) override;
    HRESULT Stop() override;
    HRESULT Pause() override;

    // IFileSourceFilter (reader personalities only).
    HRESULT Load(LPCOLESTR file, const AM_MEDIA_TYPE* type) override;
    HRESULT GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* type) override;

    const SysSplitterKind& Kind() const { return mKind; }

    // Called by the input pin with the filter lock held: opens the data (source taken over)
    // as this splitter's container and makes the output pins; false when it is not.
    bool OpenStreams(std::unique_ptr<av::ByteSource> source);
    // Drops the demuxer and the output pins (filter lock held).
    void CloseStreams();

    // Positions in 100 ns (any thread).
    LONGLONG Duration() const;
    LONGLONG CurrentPosition() const { return mCurrent.load(); }
    LONGLONG StopPosition() const { return mStop.load(); }
    // Where the running segment began: sample times count from it.
    LONGLONG SegmentStart() const { return mSegmentStart.load(); }
    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags);

private:
    void StartStreaming();
    void StopStreaming();
    void StreamLoop();

    const SysSplitterKind& mKind;
    CCritSec mLock;                                               // the filter lock
    std::unique_ptr<CSysSplitterInputPin> mInput;                 // pull splitters only
    std::vector<std::unique_ptr<CSysSplitterOutputPin>> mOutputs; // guarded by mLock
    std::vector<std::unique_ptr<CSysSplitterOutputPin>>
        mRetired;                            // pins of an earlier input (mLock)
    std::unique_ptr<av::ByteSource> mSource; // the demuxer reads it
    std::unique_ptr<av::Demuxer> mDemuxer;
    std::u16string mPath;              // readers: the loaded file
    std::thread mThread;               // the streaming thread while active
    std::atomic<bool> mQuit{false};    // asks the streaming thread to end
    std::atomic<LONGLONG> mCurrent{0}; // the start of the next delivery
    std::atomic<LONGLONG> mStop{0};    // 0: the end of the file
    std::atomic<LONGLONG> mSegmentStart{0};
    LONGLONG mSeekTo = 0; // where the next streaming starts (mLock)
};
