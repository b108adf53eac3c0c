#pragma once
// CAutoVideoConverter: the video converter that derives its input and output rectangles from
// the display aspect ratios of the input and the output and a scaling mode: scale to fit
// (stretch), pan and scan (crop the input) or letter box (shrink into a black-bordered output
// rectangle). The rectangles are recomputed at every frame from the current sizes, ratios and
// mode; rectangles set through the base setters last only until then.
// A ratio of 0, negative, infinite or NaN stands for the picture's own ratio
// (CAspectRatioConverter). Ownership and threads as CVideoConverter.
#include "frames/CAspectRatioConverter.h"
#include "frames/CVideoConverter.h"
#include "frames/TVideoScaling.h"

class CAutoVideoConverter : public CVideoConverter {
public:
    CAutoVideoConverter() = default;
    CAutoVideoConverter(const CAutoVideoConverter& other) = default;
    CAutoVideoConverter& operator=(const CAutoVideoConverter& other) = default;
    ~CAutoVideoConverter() override = default;

    // ScaleToOutput, then the base Initialize.
    void Initialize() override;
    // Writes the rectangles of the current mode straight into the geometry (no Reset).
    virtual void ScaleToOutput();

    // Each stores a changed value (ratios compared exactly) and calls Reset.
    void SetVideoScaling(TVideoScaling scaling);
    void SetInputAspectRatio(double ratio);
    void SetOutputAspectRatio(double ratio);
    TVideoScaling GetVideoScaling() const { return mVideoScaling; }
    double GetInputAspectRatio() const { return mInputAspectRatio; }
    double GetOutputAspectRatio() const { return mOutputAspectRatio; }

    void ScaleToOutputScaleToFit();
    void ScaleToOutputPanScan();
    void ScaleToOutputLetterBox();

protected:
    // The ratio arithmetic over the current ratios and sizes.
    CAspectRatioConverter MakeRatios() const;

    TVideoScaling mVideoScaling = kLetterBox;
    double mInputAspectRatio = 4.0 / 3.0;
    double mOutputAspectRatio = 4.0 / 3.0;
};
