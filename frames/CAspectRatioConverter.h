#pragma once
// CAspectRatioConverter: the rectangle arithmetic of aspect-ratio fitting between an original
// picture and a target picture, each with a display aspect ratio (width / height as shown) and a
// size in pixels. A plain value, used as a local. Any thread.
//
// A ratio that is 0, negative, infinite or NaN stands for the picture's own ratio (width over
// height); when that cannot be formed either, the other picture's ratio is taken (no fitting).
#include "frames/CArea.h"

class CAspectRatioConverter {
public:
    CAspectRatioConverter() = default;
    CAspectRatioConverter(const CAspectRatioConverter& other) = default;
    CAspectRatioConverter& operator=(const CAspectRatioConverter& other) = default;
    virtual ~CAspectRatioConverter() = default;

    void SetOriginalRect(double aspect, unsigned short width, unsigned short height);
    void SetTargetRect(double aspect, unsigned short width, unsigned short height);

    // The part of the original picture that fills the target picture without borders.
    bool GetPanScanInputRect(CArea& input) const;
    // The part of the target picture that shows the whole original picture.
    bool GetLetterBoxOutputRect(CArea& output) const;
    // An input rectangle that holds the wanted region of the original picture and an output
    // rectangle to show it in, both keeping the display aspect.
    // All three answer false, leaving the areas as they are, when either picture has no width
    // or no height.
    bool GetInclusiveIoRect(const CArea& wanted, CArea& input, CArea& output) const;

    // The original and target ratios after the replacement of unusable values described above.
    double GetOriginalRatio() const;
    double GetTargetRatio() const;

private:
    bool HasPictures() const;
    // ratio when usable, else width / height, else 0 (unknown).
    static double UsableRatio(double ratio, unsigned short width, unsigned short height);

    double mOriginalAspect = 4.0 / 3.0;
    double mTargetAspect = 4.0 / 3.0;
    unsigned short mOriginalWidth = 0;
    unsigned short mOriginalHeight = 0;
    unsigned short mTargetWidth = 0;
    unsigned short mTargetHeight = 0;
};
