/*
 * Builds and wires the video part of a writer chain in steps: AllocateFilters makes the wrappers
 * that the settings call for, CreateFilters creates their filters, Connect wires them from the
 * source pin towards the file, and Release takes them down. A null scaler, regulator or converter
 * member means the filter is absent, and the wiring then passes the pin along unchanged.
 * ConnectVideo may overwrite the size and frame rate with those read from the pin, so values set
 * before connecting can differ from those read afterwards. The fallback routes to the compressor
 * make their wrappers on demand and keep them in the same members.
 */
#include "graph/output/CVideoOutputFilters.h"

#include <cmath>

#include "graph/base/CFilterPin.h"
#include "graph/base/UDirectShowUtils.h"

namespace {

// Takes the pointer by reference so that the member itself becomes null. A second Release then
// does nothing, and AllocateFilters, which tests for null, makes a new wrapper.
template <typename Wrapper>
void ReleaseAndDelete(Wrapper*& wrapper)
{
    if (wrapper == nullptr)
        return;
    wrapper->Release();
    delete wrapper;
    wrapper = nullptr;
}

} // namespace

CVideoOutputFilters::~CVideoOutputFilters()
{
    delete mRgbConverter;
    delete mRegulator;
    delete mScaler;
}

bool CVideoOutputFilters::IsDv() { return false; }

// AllocateFilters gives the regulator its rate when it makes it, so a rate set afterwards has to
// be passed on here.
void CVideoOutputFilters::SetFrameRate(double framesPerSecond)
{
    mFrameRate = framesPerSecond;
    if (mRegulator != nullptr)
        mRegulator->SetFrameRate(framesPerSecond);
}

void CVideoOutputFilters::SetupScaler()
{
    if (mScaler == nullptr)
        return;
    if (IsDv()) {
        // A DV compressor codes only its own pictures, whatever size the chain was given: 720
        // wide, 480 lines at NTSC's rate, 576 at PAL's (the one nearer to the chain's rate).
        constexpr double kNtscRate = 30000.0 / 1001;
        constexpr double kPalRate = 25.0;
        // The smaller distance wins: 30 is about 0.03 from NTSC and 5 from PAL, giving 480 lines;
        // 24 is about 5.97 and 1 away, giving 576. An unset rate of 0 also counts as PAL.
        const bool ntsc = std::fabs(mFrameRate - kNtscRate) < std::fabs(mFrameRate - kPalRate);
        mScaler->SetUseInputSize(false);
        mScaler->SetWidth(720);
        mScaler->SetHeight(ntsc ? 480 : 576);
    } else {
        mScaler->SetUseInputSize(mUseInputSize);
        mScaler->SetWidth(mWidth);
        mScaler->SetHeight(mHeight);
    }
    mScaler->SetInputAspectRatio(mInputAspectRatio);
    mScaler->SetOutputAspectRatio(mOutputAspectRatio);
    mScaler->SetScaling(mScaling);
}

bool CVideoOutputFilters::AllocateFilters()
{
    if (!CAudioOutputFilters::AllocateFilters())
        return false;
    // A width or height of 0 means no size was given. DV is left out because SetupScaler would
    // replace the size anyway.
    const bool resize = !mUseInputSize && mWidth != 0 && mHeight != 0 && !IsDv();
    // Independent of the size: with kLetterBox, 4:3 going to 16:9 needs the scaler even when the
    // input size is kept, while equal ratios do not. The ratios are compared exactly, so they
    // should be computed the same way.
    const bool refit = mScaling != kScaleToFit && mInputAspectRatio != mOutputAspectRatio;
    if (mScaler == nullptr && (resize || refit)) {
        mScaler = new CColorConverterFilter(mGraph, "Video Scaler");
        // Marks the scaler as part of the regular chain, which bars ConnectEncoder from using it
        // in a fallback route.
        mOwnScaler = true;
        SetupScaler();
    }
    if (mRegulator == nullptr && (!mUseInputFrameRate || mRegulateTimecode || IsDv())) {
        mRegulator = new CPulseRegulatorFilter(mGraph, "Pulse Regulator");
        mRegulator->SetFrameRate(mFrameRate);
    }
    return true;
}

bool CVideoOutputFilters::CreateFilters()
{
    if (mVideoEncoder != nullptr) {
        mVideoEncoder->SetQuality(mQuality);
        mVideoEncoder->SetFrameRate(mFrameRate);
        mVideoEncoder->SetUseInputFrameRate(mUseInputFrameRate);
    }
    if (!CAudioOutputFilters::CreateFilters())
        return false;
    if (mScaler != nullptr && !mScaler->Create())
        return false;
    if (mRegulator != nullptr && !mRegulator->Create())
        return false;
    return true;
}

// Clearing mOwnScaler together with the wrappers lets the next AllocateFilters decide afresh and
// reopens the scaler fallbacks until it does. A fallback scaler or converter is deleted here too.
void CVideoOutputFilters::Release()
{
    CAudioOutputFilters::Release();
    ReleaseAndDelete(mScaler);
    ReleaseAndDelete(mRegulator);
    ReleaseAndDelete(mRgbConverter);
    mOwnScaler = false;
}

// The wrappers stay in place; just their inputs are disconnected.
void CVideoOutputFilters::Disconnect()
{
    CAudioOutputFilters::Disconnect();
    if (mRegulator != nullptr)
        mRegulator->GetInputPin()->Disconnect();
    if (mScaler != nullptr)
        mScaler->GetInputPin()->Disconnect();
    if (mRgbConverter != nullptr)
        mRgbConverter->GetInputPin()->Disconnect();
}

// A null pin comes back as null, and ConnectVideo turns that into a failure.
CFilterPin* CVideoOutputFilters::PassScaler(CFilterPin* pin)
{
    if (pin != nullptr && mScaler != nullptr && mScaler->GetInputPin()->Connect(pin, nullptr))
        return mScaler->GetOutputPin();
    return pin;
}

CFilterPin* CVideoOutputFilters::PassRegulator(CFilterPin* pin)
{
    if (pin != nullptr && mRegulator != nullptr && mRegulator->GetInputPin()->Connect(pin, nullptr))
        return mRegulator->GetOutputPin();
    return pin;
}

CFilterPin* CVideoOutputFilters::PrepareVideo(CFilterPin* pin)
{
    return PassRegulator(PassScaler(pin));
}

bool CVideoOutputFilters::ConnectMultiplexer(CFilterPin* pin)
{
    return mMultiplexer != nullptr && mMultiplexer->GetVideoInPin()->Connect(pin, nullptr);
}

bool CVideoOutputFilters::ConnectVideo(CFilterPin* pin)
{
    // Runs before ConnectEncoder because a fallback scaler made there copies these members in
    // SetupScaler, where the rate also picks the DV height. The pin is the end of the prepared
    // chain, so the format is the one behind the scaler and regulator. An unreadable format leaves
    // the earlier values.
    if (pin != nullptr && (mUseInputSize || mUseInputFrameRate)) {
        unsigned short width = 0;
        unsigned short height = 0;
        double rate = 0.0;
        double aspect = 0.0;
        if (ReadPinVideoFormat(pin, width, height, rate, aspect)) {
            if (mUseInputSize) {
                mWidth = width;
                mHeight = height;
            }
            if (mUseInputFrameRate)
                mFrameRate = rate;
        }
    }
    if (pin == nullptr)
        return false;
    if (mVideoEncoder == nullptr)
        return mMultiplexer != nullptr && ConnectMultiplexer(pin);
    const bool connected = ConnectEncoder(pin);
    // Without a multiplexer, the link to the compressor alone decides the result.
    if (connected && mMultiplexer != nullptr)
        return ConnectMultiplexer(mVideoEncoder->GetOutputPin());
    return connected;
}

CColorSpaceConverter* CVideoOutputFilters::RgbConverter()
{
    if (mRgbConverter == nullptr)
        mRgbConverter = new CColorSpaceConverter(mGraph, "RGB Converter");
    return mRgbConverter;
}

// Leaves mOwnScaler false, so the later routes of ConnectEncoder may take the same wrapper again.
CColorConverterFilter* CVideoOutputFilters::FallbackScaler()
{
    if (mScaler == nullptr) {
        mScaler = new CColorConverterFilter(mGraph, "Video Scaler");
        SetupScaler();
    }
    return mScaler;
}

bool CVideoOutputFilters::TryEncoderRoute(CFilterPin* pin,
                                          std::initializer_list<CInlineFilter*> route)
{
    bool ok = true;
    for (CInlineFilter* filter : route) {
        // The wrapper may have served in an earlier route, so it is released before being created
        // again.
        filter->Release();
        if (!filter->Create()) {
            ok = false;
            break;
        }
    }
    // Walks the route with from as the last output reached: for scaler then converter it links pin
    // to scaler, scaler to converter, and finally converter to compressor.
    CFilterPin* from = pin;
    for (auto it = route.begin(); ok && it != route.end(); ++it) {
        ok = (*it)->GetInputPin()->Connect(from, nullptr);
        from = (*it)->GetOutputPin();
    }
    if (ok)
        ok = mVideoEncoder->GetInputPin()->Connect(from, nullptr);
    // Undoes the whole route, including filters that were not reached, so that the source pin is
    // free for the next attempt. Inputs are disconnected before their filters are released.
    if (!ok) {
        for (CInlineFilter* filter : route) {
            filter->GetInputPin()->Disconnect();
            filter->Release();
        }
    }
    return ok;
}

bool CVideoOutputFilters::ConnectEncoder(CFilterPin* pin)
{
    if (pin == nullptr || mVideoEncoder == nullptr)
        return false;
    // The || stops at the first success, so the converter wrapper is not made when the compressor
    // takes the pin directly.
    bool connected = mVideoEncoder->GetInputPin()->Connect(pin, nullptr) ||
                     TryEncoderRoute(pin, {RgbConverter()});
    // With the chain's own scaler, pin may already come from that filter; TryEncoderRoute would
    // release it and break the chain in front of pin.
    if (!connected && !mOwnScaler) {
        connected = TryEncoderRoute(pin, {FallbackScaler()}) ||
                    TryEncoderRoute(pin, {FallbackScaler(), RgbConverter()}) ||
                    TryEncoderRoute(pin, {RgbConverter(), FallbackScaler()});
    }
    if (connected && mUseInputFrameRate)
        mVideoEncoder->ApplyInputFrameRate(); // a DV encoder's format follows the input's rate
    return connected;
}

bool CVideoOutputFilters::Connect(CFilterPin* videoPin, CFilterPin* audioPin)
{
    CFilterPin* video = PrepareVideo(videoPin);
    const bool connected = ConnectVideo(video);
    // Audio that does not connect leaves the file without sound; the video decides.
    if (audioPin != nullptr && !ConnectAudio(PrepareAudio(audioPin)))
        DropAudio();
    // The writer is connected last, and not at all when the video failed.
    return connected && ConnectWriter();
}
