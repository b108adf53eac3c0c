#pragma once
// CStillPicturesSourceFilter: a list of picture files as a video stream: each picture becomes one
// sample that lasts its own duration, letterboxed into a fixed output size and aspect ratio. No
// pacing of its own: samples go as fast as downstream takes them. Each run starts with the first
// picture. A picture that cannot be loaded ends the stream with an error (EC_ERRORABORT), and the
// debug trace and GetFailedFile name it.
// CStillPicturesStream: its one pin "Video Pin", carrying the settings interface.
// The settings are set on the graph's thread before the graph runs; the pin's streaming thread
// reads them while it runs (the graph engine never changes them then).
// The filter owns its pin through the SDK's source; the pin owns its slide-show feeder.
#include <string>

#include "filters/base/CBitmapSourceStream.h"
#include "filters/still/StillPicturesInterfaces.h"
#include "platform/dshow/FilterRegistration.h"
#include "sysutil/CSlideShowFeeder.h"

class CStillPicturesSourceFilter : public CSource {
public:
    explicit CStillPicturesSourceFilter(LPUNKNOWN outer, HRESULT* result);
    virtual ~CStillPicturesSourceFilter();

    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    static const AMOVIESETUP_FILTER sSetup;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
};

class CStillPicturesStream : public CBitmapSourceStream, public IStillPicturesSettingsEx {
public:
    CStillPicturesStream(HRESULT* result, CSource* filter);
    virtual ~CStillPicturesStream();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    CBitmapFeeder* GetBitmapFeeder() override { return &mFeeder; }
    using CBitmapSourceStream::GetMediaType;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT FillBuffer(IMediaSample* sample) override;
    HRESULT OnThreadCreate() override;
    HRESULT OnThreadDestroy() override;

    // IStillPicturesSettings
    HRESULT SetWidth(unsigned short width) override;
    HRESULT SetHeight(unsigned short height) override;
    HRESULT AddFile(const char* path, double durationSeconds, double aspectRatio) override;
    // IStillPicturesSettingsEx
    HRESULT Reset() override;
    HRESULT SetColor(EColorFormat color) override;
    HRESULT SetAspectRatio(double ratio) override;
    HRESULT GetFileCount(int* count) override;
    HRESULT GetFile(int index, char* path, ULONG capacity, ULONG* needed, double* duration,
                    double* aspectRatio) override;
    HRESULT GetColor(EColorFormat* color) override;
    HRESULT GetWidth(unsigned short* width) override;
    HRESULT GetHeight(unsigned short* height) override;
    HRESULT GetAspectRatio(double* ratio) override;
    HRESULT GetFailedFile(char* path, ULONG capacity, ULONG* needed) override;

private:
    CSlideShowFeeder mFeeder;
    int mSlide = -1;         // the last delivered slide; streaming thread
    std::string mFailedPath; // streaming thread while it runs
};
