#include "frames/CVideoOverlay.h"

namespace {

// Stores value into field when it differs; answers whether it did.
template <typename T>
bool StoreChanged(T& field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

}  // namespace

void CVideoOverlay::ResetFlags()
{
    mPrepared = false;
}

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
