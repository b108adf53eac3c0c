#pragma once
// The video effects: grey scale, sepia, sculpture (relief) and line art. Every effect runs the
// scalers that draw its output in grey mode; sepia also sets their grey chroma pair, and
// sculpture and line art rewrite the picture's luma in place before the scaler reads it.
// Caller's protocol: grey mode on each output scaler and SetupVideoScaler once its settings are
// complete; per frame SetInputData (a YUV or grey picture; borrowed, valid during Apply) with the
// picture's geometry, Apply, then the scaler draws. One thread at a time.
#include <array>

#include "frames/CVideoProcessor.h"

class CVideoScaler;

class CVideoEffect : public CVideoProcessor {
public:
    CVideoEffect() = default;
    CVideoEffect(const CVideoEffect& other) = default;
    CVideoEffect& operator=(const CVideoEffect& other) = default;
    ~CVideoEffect() override = default;

    void SetInputData(unsigned char* data) override { CVideoProcessor::SetInputData(data); }
    // Clears the prepared flag.
    void ResetFlags() override { mPrepared = false; }
    // Optional: adjusts a scaler that draws the output (borrowed during the call).
    virtual void SetupVideoScaler(CVideoScaler* scaler) {}
    // Optional: the preparation run once per settings.
    virtual void InitializeSelf() {}
    // Optional: the per-frame work on the picture.
    virtual void ApplySelf() {}

    // Initialize, then ApplySelf.
    void Apply();
    // InitializeSelf when unprepared, then prepared.
    void Initialize();
    bool GetPrepared() const { return mPrepared; }

protected:
    bool mPrepared = false;
};

// Grey scale: no pixel work; the scaler's grey drawing with the pair 128, 128 is the picture.
class CGreyScaleVideoEffect : public CVideoEffect {
public:
    CGreyScaleVideoEffect() = default;
    CGreyScaleVideoEffect(const CGreyScaleVideoEffect& other) = default;
    CGreyScaleVideoEffect& operator=(const CGreyScaleVideoEffect& other) = default;
    ~CGreyScaleVideoEffect() override = default;

    // Where the luma lies: offset, bytes per pixel and line size of the input layout.
    void InitializeSelf() override;

    unsigned char GetLumaOffset() const { return mLumaOffset; }
    unsigned char GetLumaBytePerPixel() const { return mLumaBytePerPixel; }
    short GetLumaLineSize() const { return mLumaLineSize; }

protected:
    unsigned char mLumaBytePerPixel = 0;
    short mLumaLineSize = 0;
    unsigned char mLumaOffset = 0;
};

// Sepia: grey luma with the chroma pair U 115, V 151.
class CSepiaVideoEffect : public CVideoEffect {
public:
    CSepiaVideoEffect() = default;
    CSepiaVideoEffect(const CSepiaVideoEffect& other) = default;
    CSepiaVideoEffect& operator=(const CSepiaVideoEffect& other) = default;
    ~CSepiaVideoEffect() override = default;

    void SetupVideoScaler(CVideoScaler* scaler) override;
};

// Sculpture: each luma sample but the last of a row becomes table[sample][right neighbour]:
// value below for a neighbour darker by more than the sensitivity, value above for one brighter
// by the sensitivity or more, value within otherwise.
class CSculptureVideoEffect : public CGreyScaleVideoEffect {
public:
    CSculptureVideoEffect() = default;
    CSculptureVideoEffect(const CSculptureVideoEffect& other) = default;
    CSculptureVideoEffect& operator=(const CSculptureVideoEffect& other) = default;
    ~CSculptureVideoEffect() override = default;

    // Takes effect at the next preparation (after ResetFlags), not at once.
    void SetSensitivity(short sensitivity) { mSensitivity = sensitivity; }
    short GetSensitivity() const { return mSensitivity; }
    // Table entry for a sample a and its right neighbour b (after preparation).
    unsigned char GetTableValue(unsigned char a, unsigned char b) const
    {
        return mTable[a * 256 + b];
    }

    void InitializeSelf() override;
    void ApplySelf() override;

protected:
    unsigned char mValueBelow = 16;
    unsigned char mValueAbove = 239;
    unsigned char mValueWithin = 192;
    short mSensitivity = 16;
    std::array<unsigned char, 65536> mTable{};
};

// Line art: both kinds of edge 16, flat areas 239, sensitivity 12.
class CLineArtVideoEffect : public CSculptureVideoEffect {
public:
    CLineArtVideoEffect();
    CLineArtVideoEffect(const CLineArtVideoEffect& other) = default;
    CLineArtVideoEffect& operator=(const CLineArtVideoEffect& other) = default;
    ~CLineArtVideoEffect() override = default;
};
