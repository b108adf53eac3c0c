#pragma once
// CSysFileWriter: the file writer (CLSID_FileWriter). Its input pin "in" takes a byte stream
// (MEDIATYPE_Stream) from a multiplexer; each sample's start time is the byte offset it goes
// to, so a multiplexer may go back and patch its headers. The file is created (an existing one
// emptied first, whatever the mode, so no stale bytes outlive a shorter new file) when the
// filter pauses and closed when it stops; end of stream raises EC_COMPLETE. It reports the
// position of the multiplexer feeding it. Receive runs on the upstream streaming thread.
#include <memory>
#include <mutex>
#include <string>

#include "platform/av/ByteSource.h"
#include "platform/dshow/CBaseFilter.h"
#include "platform/dshow/CBaseInputPin.h"
#include "platform/dshow/SysPositionSeeking.h"

class CSysFileWriter;

class CSysFileWriterPin final : public CBaseInputPin {
public:
    CSysFileWriterPin(CSysFileWriter* filter, CCritSec* lock, HRESULT* result);
    virtual ~CSysFileWriterPin();
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;

private:
    CSysFileWriter* mWriter;  // borrowed: the owner
};

class CSysFileWriter final : public CBaseFilter, public IFileSinkFilter2, public CSysPositionSeeking {
public:
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    CSysFileWriter(LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysFileWriter();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int index) override;
    HRESULT Pause() override;
    HRESULT Stop() override;

    // IFileSinkFilter / IFileSinkFilter2
    HRESULT SetFileName(LPCOLESTR file, const AM_MEDIA_TYPE* type) override;
    HRESULT GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* type) override;
    HRESULT SetMode(DWORD flags) override;
    HRESULT GetMode(DWORD* flags) override;

    // CSysPositionSeeking: the upstream multiplexer's position and duration.
    LONGLONG SeekingPosition() override;
    bool SeekingDuration(LONGLONG* duration) override;

    // Streaming: writes at an offset; false on a write error or when no file is open.
    bool Write(int64_t offset, const uint8_t* data, size_t size);
    void EndOfStreamReached();

private:
    CCritSec mLock;  // the filter lock
    std::unique_ptr<CSysFileWriterPin> mPin;
    std::u16string mPath;
    DWORD mMode = 0;
    std::mutex mFileLock;  // guards mFile
    std::unique_ptr<av::ByteSink> mFile;
};
