#pragma once
// CColorTintFilter: an in-place video filter that draws the chroma of YUV pictures toward a
// target U and V by a strength of 0 to 16 (0, the setting it starts with, changes nothing). No
// host reaches the tint settings: the filter answers no settings interface, so pictures pass
// unchanged. RGB pictures are never touched. Samples on the upstream streaming thread under the
// base's receive lock.
#include "filters/base/CInPlaceVideoFilter.h"
#include "frames/CVideoProcessor.h"

// The tint: target chroma, strength and its complement (strength + complement = 16).
class CColorTintProcessor : public CVideoProcessor {
public:
    CColorTintProcessor() = default;
    ~CColorTintProcessor() override = default;

    // Target U and V := the chroma of the RGB colour.
    void SetTint(unsigned char red, unsigned char green, unsigned char blue);
    void SetUV(unsigned char u, unsigned char v);
    // A strength above 16 is ignored.
    void SetStrength(unsigned char strength);
    unsigned char GetU() const { return mTargetU; }
    unsigned char GetV() const { return mTargetV; }
    unsigned char GetStrength() const { return mStrength; }
    unsigned char GetComplement() const { return mComplement; }

    // Tints the chroma of the picture set with SetInputData (borrowed for the call): every
    // chroma sample of AYUV, the packed 4:2:2 layouts and the 4:2:0 and 4:1:0 planes.
    void Process();

private:
    unsigned char Tint(unsigned char value, unsigned char target) const;

    unsigned char mTargetU = 128;
    unsigned char mTargetV = 128;
    unsigned char mStrength = 0;
    unsigned char mComplement = 16;
};

class CColorTintFilter : public CInPlaceVideoFilter {
public:
    explicit CColorTintFilter(LPUNKNOWN outer);
    virtual ~CColorTintFilter();
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);

    HRESULT CheckInputType(const CMediaType* input) override;
    HRESULT SetMediaType(PIN_DIRECTION direction, const CMediaType* type) override;
    HRESULT Transform(IMediaSample* sample) override;

    CColorTintProcessor& Processor() { return mTint; }

private:
    void ApplyGeometry(const AM_MEDIA_TYPE* type);

    CColorTintProcessor mTint;
    ULONG mPictureBytes = 0; // one picture of the current type
};
