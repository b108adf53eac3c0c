/*
 * Copies a GDI bitmap into a DIB section by a blit between two memory contexts. The section's bits
 * double as the sign that a copy exists, so another picture needs ResetBuffer first. A failed blit
 * resets the section too, so that sign is not left behind without a picture.
 */
#include "sysutil/CDcBitmap.h"

#include <cstdlib>

CDcBitmap::~CDcBitmap() = default;

bool CDcBitmap::CopyBitmap(HBITMAP source, int width, int height)
{
    if (GetBuffer() != nullptr)
        return true;
    if (source == nullptr || width <= 0 || height == 0)
        return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * std::abs(height) * 4;
    if (!mSection.Make(&info))
        return false;
    HDC sourceDc = CreateCompatibleDC(mSection.GetDesktopDc());
    HGDIOBJ previousSource = SelectObject(sourceDc, source);
    HGDIOBJ previous = previousSource != nullptr ? SelectObject(GetDc(), GetBitmap()) : nullptr;
    // A source that is selected into another context cannot be read here.
    const bool copied = previous != nullptr && BitBlt(GetDc(), 0, 0, width, std::abs(height),
                                                      sourceDc, 0, 0, SRCCOPY) != FALSE;
    // Both bitmaps are deselected again: GDI allows a bitmap in one context at a time, and the
    // section must be free for its users.
    if (previous != nullptr)
        SelectObject(GetDc(), previous);
    if (previousSource != nullptr)
        SelectObject(sourceDc, previousSource);
    DeleteDC(sourceDc);
    if (!copied)
        ResetBuffer();
    return copied;
}
