#pragma once
// CVideoEncoderFilter: family base of the video compressor wrappers: "Video In" and "Video Out"
// (both any type), a frame rate and a quality, and the codec's compress-dialogs and
// video-compression interfaces taken at Create (one reference each, null until then). Thread
// of the graph only; never copied.
#include "core/CHandle.h"
#include "graph/wrappers/CInlineFilter.h"

// The compressor's dialog interface {D8D715A3-6E5E-11D0-B3F0-00AA003761C5}; held, not called here.
DEFINE_GUID(kIidVfwCompressDialogs, 0xD8D715A3, 0x6E5E, 0x11D0, 0xB3, 0xF0, 0x00, 0xAA, 0x00, 0x37,
            0x61, 0xC5);

class CVideoEncoderFilter : public CInlineFilter {
public:
    CVideoEncoderFilter(CDirectShowGraph* graph, const char* name);
    virtual ~CVideoEncoderFilter();

    // The base creation, then no reference clock on the filter, the codec interfaces and the
    // quality (quality x 0.01) when the codec takes one.
    bool Create() override;
    // The codec interfaces, then the pins and the filter.
    void Release() override;
    virtual bool IsDv();

    // The codec's own dialogs, through its compress-dialogs interface; all false without one.
    // owner: borrowed window, may be null.
    bool HasAboutDialog();
    bool PromptAboutDialog(HWND owner);
    bool HasSettingDialog();
    bool PromptSettingDialog(HWND owner);
    // The codec's state: SetData hands over the block's bytes, GetData sizes the block and fills
    // it; false without the interface or when the codec refuses (the block is then untouched,
    // or, for a refused second read, sized but not filled). block: borrowed.
    bool SetData(CHandle* block);
    bool GetData(CHandle* block);

    void SetFrameRate(double framesPerSecond) { mFrameRate = framesPerSecond; }
    void SetQuality(unsigned char quality) { mQuality = quality; }
    double GetFrameRate() const { return mFrameRate; }
    unsigned char GetQuality() const { return mQuality; }

protected:
    // Takes the compress-dialogs interface of the filter and the video-compression interface of
    // the output pin when they are answered, and hands the latter the quality (quality x 0.01).
    void TakeCodecInterfaces();

    double mFrameRate = 30.0;
    unsigned char mQuality = 50;                      // 0..100
    IUnknown* mCompressDialogs = nullptr;             // one reference
    IAMVideoCompression* mVideoCompression = nullptr; // one reference
};
