#include "sysutil/CDcBitmapFeeder.h"

namespace {

// A bitmap header with room for the three colour masks of a 16-bit picture.
struct SMaskedInfo {
    BITMAPINFOHEADER header;
    DWORD masks[3];
};
static_assert(sizeof(SMaskedInfo) == 52);

} // namespace

CDcBitmapFeeder::~CDcBitmapFeeder() = default;

unsigned char* CDcBitmapFeeder::GetBuffer()
{
    const int depth = GetColorDepth();
    if (mSection.GetBits() != nullptr &&
        (mMadeWidth != GetBitmapWidth() || mMadeHeight != GetBitmapHeight() || mMadeDepth != depth))
        mSection.Delete(); // never written past its end, never in another row layout
    if (mSection.GetBits() != nullptr)
        return mSection.GetBits();

    SMaskedInfo info{};
    info.header.biSize = depth == 16 ? sizeof(SMaskedInfo) : sizeof(BITMAPINFOHEADER);
    info.header.biWidth = GetBitmapWidth();
    info.header.biHeight =
        GetNegativeHeight() ? -static_cast<LONG>(GetBitmapHeight()) : GetBitmapHeight();
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(depth);
    info.header.biCompression = depth == 16 ? BI_BITFIELDS : BI_RGB;
    info.header.biSizeImage = GetBufferSize();
    if (depth == 16) {
        const bool rgb565 = GetColor() == kColorRgb565;
        info.masks[0] = rgb565 ? 0xF800 : 0x7C00;
        info.masks[1] = rgb565 ? 0x07E0 : 0x03E0;
        info.masks[2] = 0x001F;
    }
    if (!mSection.Make(reinterpret_cast<const BITMAPINFO*>(&info)))
        return nullptr;
    // An explicit buffer size past the section's bytes is not handed out: writers fill it whole.
    DIBSECTION made{};
    if (GetObjectA(mSection.GetBitmap(), sizeof(made), &made) != static_cast<int>(sizeof(made)) ||
        made.dsBmih.biSizeImage < GetBufferSize()) {
        mSection.Delete();
        return nullptr;
    }
    mMadeWidth = GetBitmapWidth();
    mMadeHeight = GetBitmapHeight();
    mMadeDepth = depth;
    return mSection.GetBits();
}

void CDcBitmapFeeder::ResetBuffer()
{
    if (mSection.GetBits() == nullptr)
        return;
    mSection.Delete();
    SetBufferSize(0);
}
