/*
 * Stores overlay settings and clears the prepared flag when a stored value really changes; the
 * base's input setters reach the same ResetFlags through its virtual call, so a changed input size
 * or format clears it too.
 */
#include "frames/CVideoOverlay.h"

#include "frames/PictureRules.h"

using ktpictures::StoreChanged;

void CVideoOverlay::ResetFlags() { mPrepared = false; }

void CVideoOverlay::SetOverlayColor(EColorFormat color)
{
    if (StoreChanged(mOverlayColor, color))
        ResetFlags();
}

void CVideoOverlay::SetOverlayWidth(unsigned short width)
{
    if (StoreChanged(mOverlayWidth, width))
        ResetFlags();
}

void CVideoOverlay::SetOverlayHeight(unsigned short height)
{
    if (StoreChanged(mOverlayHeight, height))
        ResetFlags();
}

void CVideoOverlay::SetOverlayImageWidth(unsigned short width)
{
    if (StoreChanged(mOverlayImageWidth, width))
        ResetFlags();
}

void CVideoOverlay::SetOverlayImageHeight(unsigned short height)
{
    if (StoreChanged(mOverlayImageHeight, height))
        ResetFlags();
}
