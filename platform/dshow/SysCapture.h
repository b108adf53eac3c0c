#pragma once
// The capture filter behind every video and audio input device: a source with one output pin
// "Capture" that streams a libavdevice input (a V4L2 camera as uncompressed video, an ALSA
// input as 16-bit PCM) from its own thread, each run timed from zero, and, for sound, one input pin
// per input line of the device, answering IAMAudioInputMixer (put_Enable switches the line on;
// put_MixLevel sets its recording level, AMF_AUTOMATICGAIN turning automatic gain on). The line
// pins take no connection. The filter owns its reader and its lines. Stopping interrupts a read
// that is waiting for the device, so a stop never waits on a silent device. Threads: the graph's
// thread for states and connections, the pin's worker for the stream; the mixer calls come from the
// graph's thread.
#include <memory>
#include <string>
#include <vector>

#include "platform/dshow/CSource.h"
#include "platform/dshow/CompressionInterfaces.h"

// One input line of a sound device (an ALSA mixer element, or a stand-in in tests).
class CSysInputLine {
public:
    virtual ~CSysInputLine() = default;
    virtual std::string Name() const = 0;
    // Each answers whether the device took the setting.
    virtual bool SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
    // 0..1, or AMF_AUTOMATICGAIN for automatic gain.
    virtual bool SetLevel(double level) = 0;
    virtual double Level() const = 0;
};

using SysInputLines = std::vector<std::unique_ptr<CSysInputLine>>;

// A capture filter over libavdevice's input `input` opening `url` (video when `video`, else
// sound), with the given input lines (the filter takes ownership). E_FAIL when the input cannot
// be opened; otherwise the filter's interface riid in *ppv.
HRESULT SysCreateCaptureFilter(const char* input, const char* url, bool video, SysInputLines lines,
                               REFIID riid, void** ppv);
