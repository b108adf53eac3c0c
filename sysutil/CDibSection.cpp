/*
 * Makes and frees a DIB section and its memory context as one unit: after Make, either section,
 * context and bits all exist or none does. The desktop context is kept from one section to the
 * next.
 */
#include "sysutil/CDibSection.h"

CDibSection::~CDibSection()
{
    Delete();
    if (mDesktopDc != nullptr)
        ReleaseDC(nullptr, mDesktopDc);
}

bool CDibSection::Make(const BITMAPINFO* info)
{
    Delete();
    if (mDesktopDc == nullptr)
        mDesktopDc = GetDC(nullptr); // only the model of the memory context
    mDc = CreateCompatibleDC(mDesktopDc);
    void* bits = nullptr;
    mSection = CreateDIBSection(mDesktopDc, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    mBits = static_cast<unsigned char*>(bits);
    if (mDc != nullptr && mSection != nullptr && mBits != nullptr)
        return true;
    Delete();
    return false;
}

void CDibSection::Delete()
{
    if (mDc != nullptr)
        DeleteDC(mDc);
    if (mSection != nullptr)
        DeleteObject(mSection);
    mDc = nullptr;
    mSection = nullptr;
    // The bits went with the section.
    mBits = nullptr;
}
