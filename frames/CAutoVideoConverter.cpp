/*
 * Decides which part of the input lands on which part of the output before the base converter
 * prepares itself. A setter that changes a value calls Reset; Initialize has ScaleToOutput choose
 * one of three methods, which fill the input and output rectangles together. Pan and scan and
 * letter box take their adjusted rectangle from MakeRatios, built afresh from the current sizes
 * and ratios.
 */
#include "frames/CAutoVideoConverter.h"

#include <cstring>

#include "frames/CAspectRatioConverter.h"
#include "frames/PictureRules.h"

namespace {

// Exact comparison that also sees a NaN set twice as unchanged (NaN never equals itself).
bool SameRatio(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || a == b; }

} // namespace

void CAutoVideoConverter::SetVideoScaling(TVideoScaling scaling)
{
    if (ktpictures::StoreChanged(mVideoScaling, scaling))
        Reset();
}

void CAutoVideoConverter::SetInputAspectRatio(double ratio)
{
    // SameRatio keeps a repeated NaN from causing a Reset at each call; 0.0 and -0.0 also count as
    // equal.
    if (SameRatio(ratio, mInputAspectRatio))
        return;
    mInputAspectRatio = ratio;
    Reset();
}

void CAutoVideoConverter::SetOutputAspectRatio(double ratio)
{
    if (SameRatio(ratio, mOutputAspectRatio))
        return;
    mOutputAspectRatio = ratio;
    Reset();
}

CAspectRatioConverter CAutoVideoConverter::MakeRatios() const
{
    CAspectRatioConverter ratios;
    ratios.SetOriginalRect(mInputAspectRatio, mOriginalWidth, mOriginalHeight);
    ratios.SetTargetRect(mOutputAspectRatio, mTargetWidth, mTargetHeight);
    return ratios;
}

void CAutoVideoConverter::Initialize()
{
    // The rectangles have to be in place before the base class prepares from them.
    ScaleToOutput();
    CVideoConverter::Initialize();
}

void CAutoVideoConverter::ScaleToOutput()
{
    const CAspectRatioConverter ratios = MakeRatios();
    // With equal ratios a full stretch distorts nothing, so the other modes need no crop or border
    // and take the same path.
    if (mVideoScaling == kScaleToFit || ratios.GetOriginalRatio() == ratios.GetTargetRatio())
        ScaleToOutputScaleToFit();
    else if (mVideoScaling == kPanScan)
        ScaleToOutputPanScan();
    else
        ScaleToOutputLetterBox();
}

void CAutoVideoConverter::ScaleToOutputScaleToFit()
{
    mInputX = 0;
    mInputY = 0;
    mInputWidth = mOriginalWidth;
    mInputHeight = mOriginalHeight;
    mOutputX = 0;
    mOutputY = 0;
    mOutputWidth = mTargetWidth;
    mOutputHeight = mTargetHeight;
}

void CAutoVideoConverter::ScaleToOutputPanScan()
{
    mOutputX = 0;
    mOutputY = 0;
    mOutputWidth = mTargetWidth;
    mOutputHeight = mTargetHeight;
    const CAspectRatioConverter ratios = MakeRatios();
    CArea input;
    // Cropping is confined to the input: a 16:9 picture for a 4:3 output loses columns, while the
    // output covers the full target.
    ratios.GetPanScanInputRect(input);
    mInputX = input.GetLeft();
    mInputY = input.GetTop();
    mInputWidth = input.GetWidth();
    mInputHeight = input.GetHeight();
}

void CAutoVideoConverter::ScaleToOutputLetterBox()
{
    mInputX = 0;
    mInputY = 0;
    mInputWidth = mOriginalWidth;
    mInputHeight = mOriginalHeight;
    const CAspectRatioConverter ratios = MakeRatios();
    CArea output;
    // Here the output gives way instead: a 16:9 picture for a 4:3 output keeps all its pixels in a
    // rectangle lower than the target.
    ratios.GetLetterBoxOutputRect(output);
    mOutputX = output.GetLeft();
    mOutputY = output.GetTop();
    mOutputWidth = output.GetWidth();
    mOutputHeight = output.GetHeight();
}
