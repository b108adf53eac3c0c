/*
 * Keeps one lazily built set of GDI fonts and brushes and offers small drawing helpers on top of
 * it. The getters run Initialize first and then hand out objects from the same function-local
 * static, so callers need no set-up call. The fill and frame helpers share Grown to treat
 * rectangles as inclusive, and LineWithArrow combines Line with the corners worked out by
 * GetArrowHead.
 */
#include "appkit/UDrawingUtils.h"

#include <cmath>

#include "platform/user/Gdi.h"

namespace {

struct SDrawingObjects {
    CFont font;
    CFont courier18Bold;
    CBrush black;
    CBrush lightYellow;
    CBrush lightBlue;
    CBrush red;
    bool initialized = false;
};

// Made on first use; destroyed after everything made before it.
SDrawingObjects& Objects()
{
    static SDrawingObjects objects;
    return objects;
}

// GDI leaves out the right and bottom edges, so 0, 0, 10, 10 becomes 0, 0, 11, 11 and pixel column
// and row 10 are painted too.
RECT Grown(const RECT& rect) { return RECT{rect.left, rect.top, rect.right + 1, rect.bottom + 1}; }

} // namespace

bool UDrawingUtils::Initialize()
{
    SDrawingObjects& o = Objects();
    // Repeated calls stop here, so the objects are created once; the getters ignore the result.
    if (o.initialized)
        return false;
    const BYTE charSet = GetDefaultCharSet();
    // A negative height asks for the character height, without the internal leading that a
    // positive cell height would include.
    o.font.CreateFont(-12, 0, 0, 0, 400, FALSE, FALSE, FALSE, charSet, 0, 0, 0, 0, "Arial");
    o.courier18Bold.CreateFont(-18, 0, 0, 0, 700, FALSE, FALSE, FALSE, charSet, 0, 0, 0, 0,
                               "Courier New");
    o.black.CreateSolidBrush(RGB(0, 0, 0));
    o.lightYellow.CreateSolidBrush(RGB(255, 255, 128));
    o.lightBlue.CreateSolidBrush(RGB(174, 174, 255));
    o.red.CreateSolidBrush(RGB(255, 0, 0));
    o.initialized = true;
    return true;
}

bool UDrawingUtils::IsInitialized() { return Objects().initialized; }

unsigned char UDrawingUtils::GetDefaultCharSet()
{
    HDC dc = GetDC(nullptr);
    const int charSet = dc ? GetTextCharset(dc) : 0;
    if (dc)
        ReleaseDC(nullptr, dc);
    // A missing device context or a negative result both end as character set 0.
    return static_cast<unsigned char>(charSet < 0 ? 0 : charSet);
}

CFont* UDrawingUtils::GetFont()
{
    Initialize();
    return &Objects().font;
}

CFont* UDrawingUtils::GetCourier18Bold()
{
    Initialize();
    return &Objects().courier18Bold;
}

CBrush& UDrawingUtils::GetBlackBrush()
{
    Initialize();
    return Objects().black;
}

CBrush& UDrawingUtils::GetLightYellowBrush()
{
    Initialize();
    return Objects().lightYellow;
}

CBrush& UDrawingUtils::GetLightBlueBrush()
{
    Initialize();
    return Objects().lightBlue;
}

CBrush& UDrawingUtils::GetRedBrush()
{
    Initialize();
    return Objects().red;
}

void UDrawingUtils::FillRect(CDC* dc, RECT* rect, COLORREF color)
{
    // This brush lives only for the call; the overload below does the null checks.
    CBrush brush(color);
    FillRect(dc, rect, &brush);
}

void UDrawingUtils::FillRect(CDC* dc, RECT* rect, CBrush* brush)
{
    if (!dc || !rect || !brush)
        return;
    const RECT grown = Grown(*rect);
    dc->FillRect(&grown, brush);
}

void UDrawingUtils::FrameRect(CDC* dc, RECT* rect) { FrameRect(dc, rect, &GetBlackBrush()); }

void UDrawingUtils::FrameRect(CDC* dc, RECT* rect, CBrush* brush)
{
    if (!dc || !rect || !brush)
        return;
    const RECT grown = Grown(*rect);
    dc->FrameRect(&grown, brush);
}

void UDrawingUtils::Line(CDC* dc, POINT& from, POINT& to)
{
    if (!dc)
        return;
    dc->MoveTo(from);
    dc->LineTo(to);
}

// Takes a head pointing right, with its tip at the origin, and rotates it by the line's angle.
// From (0, 0) to (10, 0) with size 4 the angle is 0 and half is 2, giving (10, 0), (6, 2) and (6,
// -2). When both points coincide atan2 yields 0, so the head points right.
void UDrawingUtils::GetArrowHead(const POINT& from, const POINT& to, int size, POINT corners[3])
{
    const double theta =
        std::atan2(static_cast<double>(to.y - from.y), static_cast<double>(to.x - from.x));
    // Integer division: size 5 gives 2 to either side, so the base is 4 wide.
    const int half = size / 2;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    corners[0] = to;
    const int sides[2] = {half, -half};
    for (int i = 0; i < 2; ++i) {
        const double dx = -size;
        const double dy = sides[i];
        corners[i + 1].x = to.x + static_cast<LONG>(std::trunc(dx * c - dy * s));
        corners[i + 1].y = to.y + static_cast<LONG>(std::trunc(dx * s + dy * c));
    }
}

void UDrawingUtils::LineWithArrow(CDC* dc, POINT& from, POINT& to, int size)
{
    if (!dc)
        return;
    Line(dc, from, to);
    POINT corners[3];
    GetArrowHead(from, to, size, corners);
    // Polygon outlines with the pen and fills with the brush currently selected into dc, so the
    // caller chooses both.
    dc->Polygon(corners, 3);
}

void UDrawingUtils::Refresh(CWnd* window)
{
    if (window)
        window->Invalidate(FALSE);
}

void UDrawingUtils::TranslatePoint(const RealPoint& from, POINT& to)
{
    // Truncation goes toward zero: 1.7 becomes 1 and -1.7 becomes -1.
    to.x = static_cast<LONG>(std::trunc(from.x));
    to.y = static_cast<LONG>(std::trunc(from.y));
}

void UDrawingUtils::TranslatePoint(const POINT& from, RealPoint& to)
{
    to.x = from.x;
    to.y = from.y;
}

bool UDrawingUtils::Equal(const RealPoint& a, const RealPoint& b)
{
    // An exact comparison without tolerance, so values that differ only by rounding count as
    // different.
    return a.x == b.x && a.y == b.y;
}

void UDrawingUtils::DrawBitmap(CDC* dc, CBitmap* bitmap, short x, short y)
{
    if (!dc || !bitmap)
        return;
    BITMAP info{};
    if (!bitmap->GetBitmap(&info))
        return;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
        return;
    CBitmap* old = memory.SelectObject(bitmap);
    // The shift halves the size rounding down: a bitmap 33 wide drawn at x 100 starts at 84.
    dc->BitBlt(x - (info.bmWidth >> 1), y - (info.bmHeight >> 1), info.bmWidth, info.bmHeight,
               &memory, 0, 0, SRCCOPY);
    // Puts the old bitmap back before memory is destroyed, so the caller's bitmap is no longer
    // selected in any context made here.
    memory.SelectObject(old);
}

void Trace(const char*, ...) {}
void DebugTrace(const char*, ...) {}
