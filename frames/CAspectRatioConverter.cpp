/*
 * Fits one picture into another of a different display shape by cropping the original, adding
 * borders to the target, or showing a wanted region with as little extra as the shape requires.
 * The two setters only store what they are given; unusable ratios are replaced each time a ratio
 * is read, so the setters can be called in either order. Each rectangle method first checks that
 * both sizes are non-zero, then compares the two ratios and changes only the axis that does not
 * fit.
 */
#include "frames/CAspectRatioConverter.h"

#include <cmath>

#include "core/UMathUtils.h"

namespace {

unsigned short Round16(double value)
{
    // The cast keeps just the low 16 bits. Callers pass a picture extent scaled by a factor from 0
    // to 1, so the result stays in range.
    return static_cast<unsigned short>(UMathUtils::Round64(value));
}

} // namespace

void CAspectRatioConverter::SetOriginalRect(double aspect, unsigned short width,
                                            unsigned short height)
{
    mOriginalAspect = aspect;
    mOriginalWidth = width;
    mOriginalHeight = height;
}

void CAspectRatioConverter::SetTargetRect(double aspect, unsigned short width,
                                          unsigned short height)
{
    mTargetAspect = aspect;
    mTargetWidth = width;
    mTargetHeight = height;
}

double CAspectRatioConverter::UsableRatio(double ratio, unsigned short width, unsigned short height)
{
    // The finite test is needed because infinity would pass the test for above 0.
    if (std::isfinite(ratio) && ratio > 0)
        return ratio;
    if (width && height)
        return static_cast<double>(width) / height;
    return 0;
}

double CAspectRatioConverter::GetOriginalRatio() const
{
    const double original = UsableRatio(mOriginalAspect, mOriginalWidth, mOriginalHeight);
    if (original > 0)
        return original;
    const double target = UsableRatio(mTargetAspect, mTargetWidth, mTargetHeight);
    // With neither ratio known, 1.0 keeps the result positive, since callers divide by it.
    return target > 0 ? target : 1.0;
}

double CAspectRatioConverter::GetTargetRatio() const
{
    const double target = UsableRatio(mTargetAspect, mTargetWidth, mTargetHeight);
    if (target > 0)
        return target;
    // This cannot recurse, because GetOriginalRatio reads the target through UsableRatio and not
    // through this method.
    return GetOriginalRatio();
}

bool CAspectRatioConverter::HasPictures() const
{
    // A zero height would divide by zero below as surely as a zero width.
    return mOriginalWidth && mOriginalHeight && mTargetWidth && mTargetHeight;
}

bool CAspectRatioConverter::GetPanScanInputRect(CArea& input) const
{
    if (!HasPictures())
        return false;
    const double ao = GetOriginalRatio();
    const double at = GetTargetRatio();
    input = CArea(0, 0, mOriginalWidth, mOriginalHeight);
    if (ao > at) {
        // Half the surplus width comes off each side. A 1920x1080 original at 16:9 for a 4:3
        // target gives (1 - 0.75) * 960 = 240, leaving a width of 1440.
        const unsigned short left = Round16((1 - at / ao) * (mOriginalWidth >> 1));
        input.SetLeft(left);
        input.SetWidth(static_cast<unsigned short>(mOriginalWidth - 2 * left));
    } else if (ao != at) {
        const unsigned short top = Round16((1 - ao / at) * (mOriginalHeight >> 1));
        input.SetTop(top);
        input.SetHeight(static_cast<unsigned short>(mOriginalHeight - 2 * top));
    }
    return true;
}

bool CAspectRatioConverter::GetLetterBoxOutputRect(CArea& output) const
{
    if (!HasPictures())
        return false;
    const double ao = GetOriginalRatio();
    const double at = GetTargetRatio();
    output = CArea(0, 0, mTargetWidth, mTargetHeight);
    if (ao > at) {
        // A 16:9 original in a 640x480 target at 4:3 gets height 480 / 1.333 = 360 and top 60.
        const unsigned short height = Round16(mTargetHeight / (ao / at));
        output.SetHeight(height);
        output.SetTop(static_cast<unsigned short>((mTargetHeight - height) >> 1));
    } else if (ao != at) {
        const unsigned short width = Round16(mTargetWidth / (at / ao));
        output.SetWidth(width);
        output.SetLeft(static_cast<unsigned short>((mTargetWidth - width) >> 1));
    }
    return true;
}

namespace {

// One axis of the inclusive rectangles: s is the share of the original that the input takes,
// size the original's extent, target the target's, centre the wanted region's centre.
void FitAxis(double s, unsigned short size, unsigned short target, unsigned short centre,
             unsigned short& inStart, unsigned short& inExtent, unsigned short& outStart,
             unsigned short& outExtent)
{
    // More than the whole original is needed, so all of it is taken and the output shrinks,
    // centred: s = 1.25 with target 720 gives extent 576 at 72.
    if (s > 1) {
        inStart = 0;
        inExtent = size;
        outExtent = Round16(target / s);
        outStart = static_cast<unsigned short>((target - outExtent) >> 1);
        return;
    }
    outStart = 0;
    outExtent = target;
    inExtent = Round16(size * s);
    const unsigned half = inExtent >> 1;
    // Slides the span back inside the picture instead of shortening it: size 1920, extent 720 and
    // centre 1700 give start 1200.
    if (static_cast<unsigned>(centre) + half >= size)
        inStart = static_cast<unsigned short>(size - inExtent);
    else if (centre < half)
        inStart = 0;
    else
        inStart = static_cast<unsigned short>(centre - half);
}

} // namespace

bool CAspectRatioConverter::GetInclusiveIoRect(const CArea& wanted, CArea& input,
                                               CArea& output) const
{
    if (!HasPictures())
        return false;
    const double ao = GetOriginalRatio();
    const double at = GetTargetRatio();
    double sx = static_cast<double>(wanted.GetWidth()) / mOriginalWidth;
    double sy = static_cast<double>(wanted.GetHeight()) / mOriginalHeight;
    // An empty wanted height makes sx / sy infinite: the width then sets the share.
    if (sy == 0 || (sx / sy) * ao > at)
        sy = sx * ao / at;
    else
        sx = sy * at / ao;
    // Results gather in locals so that wanted is still intact for the second axis, even if the
    // caller passes the same area as input or output.
    unsigned short inLeft = 0, inWidth = 0, outLeft = 0, outWidth = 0;
    unsigned short inTop = 0, inHeight = 0, outTop = 0, outHeight = 0;
    FitAxis(sx, mOriginalWidth, mTargetWidth, wanted.GetXCenter(), inLeft, inWidth, outLeft,
            outWidth);
    FitAxis(sy, mOriginalHeight, mTargetHeight, wanted.GetYCenter(), inTop, inHeight, outTop,
            outHeight);
    input = CArea(inLeft, inTop, inWidth, inHeight);
    output = CArea(outLeft, outTop, outWidth, outHeight);
    return true;
}
