#pragma once
// CSysFileWriter: the file writer (CLSID_FileWriter), and the base of the system's own file
// sink (CSysSinkWriter). Its input pin takes what a multiplexer delivers: a byte stream
// (MEDIATYPE_Stream), each sample's start time the byte offset it goes to, so a multiplexer may
// go back and patch its headers; or any other type (a framed DV stream), whose samples are
// written one after the other. The file is opened when the filter pauses and closed when it
// stops; end of stream raises EC_COMPLETE. The file writer empties an existing file when it
// opens it, whatever the mode, so no stale bytes outlive a shorter new file; the sink writer
// leaves it as it is until it has written, then cuts it to what it wrote. Both report the
// position of the multiplexer feeding them. Receive runs on the upstream streaming thread.
#include <memory>
#include <mutex>
#include <string>

#include "platform/dshow/CBaseFilter.h"
#include "platform/dshow/CBaseInputPin.h"
#include "platform/dshow/SysFileSink.h"
#include "platform/dshow/SysPositionSeeking.h"

class CSysFileWriter;

class CSysFileWriterPin final : public CBaseInputPin {
public:
    CSysFileWriterPin(CSysFileWriter* filter, CCritSec* lock, HRESULT* result, LPCWSTR name);
    virtual ~CSysFileWriterPin();
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;

private:
    CSysFileWriter* mWriter; // borrowed: the owner
};

class CSysFileWriter : public CBaseFilter, public CSysFileSink, public CSysPositionSeeking {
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

    // CSysPositionSeeking: the upstream multiplexer's position and duration.
    LONGLONG SeekingPosition() override;
    bool SeekingDuration(LONGLONG* duration) override;

    // Streaming: writes at an offset (a negative one: after what was written last). E_FAIL on a
    // write error; VFW_E_WRONG_STATE when no file is open (the filter has stopped).
    HRESULT Write(int64_t offset, const uint8_t* data, size_t size);
    void EndOfStreamReached();

protected:
    // keepExisting: the sink writer's way with an existing file (see above).
    CSysFileWriter(const char* objectName, REFCLSID clsid, const char16_t* pinName,
                   bool keepExisting, LPUNKNOWN outer, HRESULT* result);

private:
    class File;
    // Closes the file (cutting a kept file to what was written); mFileLock held.
    void CloseLocked();

    const bool mKeepExisting;
    // CSysFileSink
    bool SinkIsStopped() override { return IsStopped(); }

    CCritSec mLock; // the filter lock; guards the path and the mode
    std::unique_ptr<CSysFileWriterPin> mPin;
    std::mutex mFileLock; // guards mFile
    std::unique_ptr<File> mFile;
};
