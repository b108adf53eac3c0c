/*
 * Adds picture effects to the automatic converter by overriding its conversion steps. Convert
 * creates the effect object on demand, Initialize lets it set up the scalers, and the two scaling
 * methods run it on the pixels just before the last scaler reads them. Grey scale has no object of
 * its own and relies on the scalers' colour switch alone.
 */
#include "filters/video/CEffectVideoConverter.h"

#include <cstring>
#include <new>

#include "frames/CVideoEffect.h"
#include "frames/CVideoScaler.h"

CEffectVideoConverter::~CEffectVideoConverter() { DropEffect(); }

void CEffectVideoConverter::DropEffect()
{
    delete mEffect;
    mEffect = nullptr;
}

// Setting the same type again keeps the current object. A new type only discards the old one; its
// replacement is made by the next Convert.
void CEffectVideoConverter::SetEffectType(int type)
{
    if (type == mEffectType)
        return;
    mEffectType = type;
    DropEffect();
}

bool CEffectVideoConverter::IsEffectActive() const
{
    return mEffectType == kEffectGreyScale || mEffectType == kEffectSepia ||
           mEffectType == kEffectLineArt || mEffectType == kEffectSculpture;
}

void CEffectVideoConverter::Reset()
{
    CAutoVideoConverter::Reset();
    DropEffect();
}

void CEffectVideoConverter::Convert(unsigned char* input, unsigned char* output, double time)
{
    // Has to precede the base conversion, because the overridden steps skip a null effect. If the
    // allocation fails, the picture is converted without the effect object and the next call tries
    // again.
    if (mEffect == nullptr) {
        switch (mEffectType) {
        case kEffectSepia:
            mEffect = new (std::nothrow) CSepiaVideoEffect();
            break;
        case kEffectLineArt:
            mEffect = new (std::nothrow) CLineArtVideoEffect();
            break;
        case kEffectSculpture:
            mEffect = new (std::nothrow) CSculptureVideoEffect();
            break;
        default:
            break;
        }
    }
    CAutoVideoConverter::Convert(input, output, time);
}

void CEffectVideoConverter::Initialize()
{
    CAutoVideoConverter::Initialize();
    if (mEffect == nullptr)
        return;
    if (mFirstScaler != nullptr)
        mEffect->SetupVideoScaler(mFirstScaler);
    if (mSecondScaler != nullptr)
        mEffect->SetupVideoScaler(mSecondScaler);
}

// YUV input keeps the base's answer. When the base already wants a bridge, its size stays and only
// the format is replaced; otherwise the bridge takes the input size, so a 640x480 RGB picture gets
// a 640x480 UYVY bridge.
bool CEffectVideoConverter::NeedBridge(EColorFormat& format, unsigned short& width,
                                       unsigned short& height)
{
    const bool bridge = CAutoVideoConverter::NeedBridge(format, width, height);
    if (!IsEffectActive() || !IsRgbColor(mInputColor))
        return bridge;
    // Effects work on luma: an RGB picture goes through UYVY first.
    if (!bridge) {
        width = mInputWidth;
        height = mInputHeight;
    }
    format = kColorUyvy;
    return true;
}

void CEffectVideoConverter::InitializeScalers()
{
    CAutoVideoConverter::InitializeScalers();
    // Colour is switched off for every active effect, on whichever scalers exist.
    if (!IsEffectActive())
        return;
    if (mFirstScaler != nullptr)
        mFirstScaler->SetColor(false);
    if (mSecondScaler != nullptr)
        mSecondScaler->SetColor(false);
}

// Gives the effect the same picture layout and input area that the scaler will read. Callers must
// have checked that mEffect is not null.
void CEffectVideoConverter::DescribeInput(const CVideoScaler& scaler)
{
    mEffect->SetInputColor(scaler.GetInputColor());
    mEffect->SetOriginalWidth(scaler.GetOriginalWidth());
    mEffect->SetOriginalHeight(scaler.GetOriginalHeight());
    mEffect->SetInputX(scaler.GetInputX());
    mEffect->SetInputY(scaler.GetInputY());
    mEffect->SetInputWidth(scaler.GetInputWidth());
    mEffect->SetInputHeight(scaler.GetInputHeight());
    mEffect->SetInputImageWidth(scaler.GetInputImageWidth());
    mEffect->SetInputImageHeight(scaler.GetInputImageHeight());
}

void CEffectVideoConverter::ScaleWithBridge(unsigned char* input, unsigned char* output)
{
    mFirstScaler->SetInputData(input);
    mSecondScaler->SetOutputData(output);
    // The order matters: the first scaler fills the bridge, the effect changes it, and the second
    // scaler reads the result. The effect is therefore described by the second scaler's input.
    mFirstScaler->Scale();
    if (mEffect != nullptr) {
        // The bridge is the converter's own picture: the effect may rewrite it.
        DescribeInput(*mSecondScaler);
        mEffect->SetInputData(mBridge);
        mEffect->Apply();
    }
    mSecondScaler->Scale();
}

void CEffectVideoConverter::ScaleWithoutBridge(unsigned char* input, unsigned char* output)
{
    unsigned char* source = input;
    if (mEffect != nullptr) {
        // Line art and sculpture rewrite the luma they are given: a copy, not the input.
        if (mEffectType == kEffectLineArt || mEffectType == kEffectSculpture) {
            // The copy covers the whole image, not just the input area. An image size of 0 falls
            // back to the original size: image width 0 with original width 720 gives 720.
            const unsigned short width = mInputImageWidth ? mInputImageWidth : mOriginalWidth;
            const unsigned short height = mInputImageHeight ? mInputImageHeight : mOriginalHeight;
            const ULONG bytes = GetBufferSize(mInputColor, width, height);
            try {
                mCopy.resize(bytes);
            } catch (const std::bad_alloc&) {
                // Without memory for the copy the method ends before scaling, leaving both input
                // and output unwritten.
                return;
            }
            std::memcpy(mCopy.data(), input, bytes);
            source = mCopy.data();
        }
        DescribeInput(*mFirstScaler);
        mEffect->SetInputData(source);
        mEffect->Apply();
    }
    // Set only now because source may have moved to the copy; the scaler must read the pixels the
    // effect worked on.
    mFirstScaler->SetInputData(source);
    mFirstScaler->SetOutputData(output);
    mFirstScaler->Scale();
}
