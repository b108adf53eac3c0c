// Device contexts: window, paint, memory and screen DCs; the paint path of window widgets.
#include <QPaintEvent>

#include "platform/user/GdiPainter.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/WindowFunctions.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowWidget.h"

namespace {

// Hands out device contexts, decides which pixels they draw on, and drives the painting of
// windows. SurfaceOfDc finds a DC's target: the selected bitmap, a window's frame or client
// picture, the image under a borrowed painter, or a scratch image. Drawing calls wrap the DC in a
// short-lived CDcPainter, which applies clip and origin. PaintWindowWidget and PaintTree lend a
// painter to a DC, put it in paintDC and send WM_PAINT, where BeginPaint picks it up; they
// withdraw it afterwards. The update area and paintDC change under WindowsMutex, which is let go
// before a message is sent.
HDC MakeScratchDc(EDcKind kind, HWND hwnd, int width, int height)
{
    auto dc = std::make_unique<CDeviceContext>();
    dc->kind = kind;
    dc->hwnd = hwnd;
    // A QImage with a zero side is null and cannot be painted on, so an empty window still gets a
    // 1 by 1 image. New QImage pixels are not initialised, hence the fill.
    dc->scratch = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    dc->scratch.fill(Qt::white);
    return RegisterDc(std::move(dc));
}

} // namespace

// Opens the DC for drawing. When the handle is unknown, or the surface is missing or cannot be
// painted on, mPainter stays null and the caller must give up. Keep it short-lived: Qt allows one
// active painter on an image, so a second CDcPainter on the same bitmap fails while this one
// lives.
CDcPainter::CDcPainter(HDC hdc)
{
    mDc = DcOf(hdc);
    if (mDc == nullptr)
        return;
    // Others go on using a borrowed painter, so its state is saved here and restored in the
    // destructor. Without that, the origin, clip and raster mode of one call would leak into the
    // next.
    if (mDc->borrowedPainter != nullptr) {
        mPainter = mDc->borrowedPainter;
        mPainter->save();
        mPainter->translate(mDc->painterOffset);
    } else {
        QImage* surface = SurfaceOfDc(*mDc);
        if (surface == nullptr || surface->isNull())
            return;
        // The program may write a DIB section's pixels through its own pointer, so they are read
        // into the image before painting and written back by the destructor. For other bitmaps
        // mDib is cleared and no exchange takes place.
        if (mDc->kind == EDcKind::Memory) {
            mDib = BitmapOf(mDc->state.bitmap);
            if (mDib != nullptr && !mDib->dib)
                mDib = nullptr;
            if (mDib != nullptr)
                mDib->LoadFromBits();
        }
        if (!mOwn.begin(surface))
            return;
        mPainter = &mOwn;
    }
    // The clip is kept in the caller's coordinates but set before the origin is translated, so the
    // origin is added by hand: a clip from 10 with an origin of 5 starts at pixel 15. Intersecting
    // keeps the update-area clip that PaintWindowWidget set on a borrowed painter.
    if (mDc->state.clipped) {
        const RECT& c = mDc->state.clip;
        mPainter->setClipRect(QRect(c.left + mDc->state.origin.x, c.top + mDc->state.origin.y,
                                    c.right - c.left, c.bottom - c.top),
                              Qt::IntersectClip);
    }
    mPainter->translate(mDc->state.origin.x, mDc->state.origin.y);
    mPainter->setRenderHint(QPainter::Antialiasing, false);
}

CDcPainter::~CDcPainter()
{
    if (mPainter == nullptr)
        return;
    // The painter ends before StoreToBits, so that the finished image goes into the DIB memory. A
    // borrowed painter is left running for its owner.
    if (mPainter == &mOwn) {
        mOwn.end();
        if (mDib != nullptr)
            mDib->StoreToBits();
    } else {
        mPainter->restore();
    }
}

QPen CDcPainter::Pen() const
{
    HPEN handle = mDc->state.pen;
    CGdiPen* pen = PenOf(handle);
    if (pen == nullptr || pen->style == PS_NULL)
        return QPen(Qt::NoPen);
    // DC_PEN is a stock object that DCs share, so its colour comes from this DC's state and not
    // from the pen.
    const COLORREF color = handle == GetStockObject(DC_PEN) ? mDc->state.dcPenColor : pen->color;
    QPen result(ToQColor(color));
    // A GDI pen of width 0 draws one pixel, while 0 makes a Qt pen cosmetic. Rectangle also relies
    // on a width of at least 1, as it uses it for the thickness of its bars.
    result.setWidth(std::max(1, pen->width));
    result.setCapStyle(Qt::FlatCap);
    result.setJoinStyle(Qt::MiterJoin);
    switch (pen->style) {
    case PS_DASH:
        result.setStyle(Qt::DashLine);
        break;
    case PS_DOT:
        result.setStyle(Qt::DotLine);
        break;
    case PS_DASHDOT:
        result.setStyle(Qt::DashDotLine);
        break;
    case PS_DASHDOTDOT:
        result.setStyle(Qt::DashDotDotLine);
        break;
    default:
        result.setStyle(Qt::SolidLine);
        break;
    }
    return result;
}

// An unknown handle or BS_NULL gives NoBrush, so filling with the result leaves the pixels alone.
QBrush QtBrushOf(HBRUSH handle, COLORREF)
{
    CGdiBrush* brush = BrushOf(handle);
    if (brush == nullptr || brush->style == BS_NULL)
        return QBrush(Qt::NoBrush);
    if (brush->style == BS_PATTERN)
        return QBrush(brush->pattern);
    if (brush->style == BS_HATCHED) {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                 Qt::BDiagPattern, Qt::FDiagPattern,
                                                 Qt::CrossPattern, Qt::DiagCrossPattern};
        // The table has six entries, so a hatch outside 0 to 5 falls back to horizontal lines
        // instead of reading past the end.
        const int h = brush->hatch >= 0 && brush->hatch <= 5 ? brush->hatch : 0;
        return QBrush(ToQColor(brush->color), hatches[h]);
    }
    return QBrush(ToQColor(brush->color));
}

QBrush CDcPainter::Brush() const
{
    // DC_BRUSH is handled here because QtBrushOf sees the handle but not the DC's dcBrushColor.
    if (mDc->state.brush == GetStockObject(DC_BRUSH))
        return QBrush(ToQColor(mDc->state.dcBrushColor));
    return QtBrushOf(mDc->state.brush, mDc->state.bkColor);
}

QFont CDcPainter::Font() const { return QtFontOf(mDc->state.font); }

// Sets the raster mode for what is drawn next on this painter, so callers put it after anything to
// be drawn plainly, as Rectangle does with its interior. Modes other than R2_NOT and R2_XORPEN
// paint normally. The mode lasts until the CDcPainter goes.
void CDcPainter::ApplyRop2()
{
    switch (mDc->state.rop2) {
    case R2_NOT:
        mPainter->setCompositionMode(QPainter::RasterOp_NotDestination);
        break;
    case R2_XORPEN:
        mPainter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    default:
        mPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
    }
}

namespace {

// The whole-window picture of a window with its own frame, made at the window's size.
QImage* FrameSurfaceOf(CWindowObject& window)
{
    RECT r;
    {
        std::lock_guard lock(WindowsMutex());
        r = window.rect;
    }
    const QSize size(std::max<int>(1, r.right - r.left), std::max<int>(1, r.bottom - r.top));
    // A resize throws the old picture away. frameDirty makes DrawWindowFrame send WM_NCPAINT for a
    // child window; until then the button-face colour stands in.
    if (!window.frameSurface || window.frameSurface->size() != size) {
        window.frameSurface = std::make_unique<QImage>(size, QImage::Format_RGB32);
        window.frameSurface->fill(ToQColor(GetSysColor(COLOR_BTNFACE)));
        window.frameDirty = true;
    }
    return window.frameSurface.get();
}

} // namespace

// Finds the image that holds a DC's pixels, or null. The image belongs to the bitmap, window or
// DC, or to whoever lent the painter. Do not keep the pointer: a resize replaces a window's
// picture and frees the old one.
QImage* SurfaceOfDc(CDeviceContext& dc)
{
    if (dc.kind == EDcKind::Memory) {
        CGdiBitmap* bitmap = BitmapOf(dc.state.bitmap);
        return bitmap != nullptr ? &bitmap->image : nullptr;
    }
    if (dc.onFrame) {
        WindowRef window = FindWindowObject(dc.hwnd);
        return window ? FrameSurfaceOf(*window) : nullptr;
    }
    if (dc.onSurface) {
        WindowRef window = FindWindowObject(dc.hwnd);
        if (!window)
            return nullptr;
        const SIZE client = ClientSizeOf(*window);
        const QSize size(std::max<int>(1, client.cx), std::max<int>(1, client.cy));
        // The window may have been resized since its last paint. The new surface is blank, so the
        // whole client area is invalidated and WM_PAINT can fill in what was lost.
        if (!window->surface || window->surface->size() != size) {
            window->surface = std::make_unique<QImage>(size, QImage::Format_RGB32);
            window->surface->fill(ToQColor(GetSysColor(COLOR_WINDOW)));
            InvalidateRect(dc.hwnd, nullptr, TRUE);
        }
        return window->surface.get();
    }
    // The device type is tested before the cast, because a painter can also run on a widget or
    // pixmap, which has no QImage to hand out.
    if (dc.borrowedPainter != nullptr) {
        QPaintDevice* device = dc.borrowedPainter->device();
        return device != nullptr && device->devType() == QInternal::Image
                   ? static_cast<QImage*>(device)
                   : nullptr;
    }
    return dc.scratch.isNull() ? nullptr : &dc.scratch;
}

HDC GetDC(HWND hwnd)
{
    // Each screen DC allocates an image of the full screen size, about 8 MB at 1920 by 1080 and
    // four bytes a pixel, so it should be released soon.
    if (hwnd == nullptr || hwnd == GetDesktopWindow())
        return MakeScratchDc(EDcKind::Screen, nullptr, GetSystemMetrics(SM_CXSCREEN),
                             GetSystemMetrics(SM_CYSCREEN));
    RECT client;
    if (!GetClientRect(hwnd, &client))
        return nullptr;
    WindowRef window = FindWindowObject(hwnd);
    // The window's surface is used when there is a widget and the call comes from the widget
    // thread. Any other call gets a scratch image, so another thread does not paint into a picture
    // the widget may be drawing.
    if (window && window->widget != nullptr && OnWidgetThread()) {
        // Drawn onto what the window shows; the widget shows it when the DC is released.
        auto dc = std::make_unique<CDeviceContext>();
        dc->kind = EDcKind::Window;
        dc->hwnd = hwnd;
        dc->onSurface = true;
        return RegisterDc(std::move(dc));
    }
    return MakeScratchDc(EDcKind::Window, hwnd, client.right, client.bottom);
}

HDC GetWindowDC(HWND hwnd)
{
    RECT r;
    if (hwnd == nullptr || !GetWindowRect(hwnd, &r))
        return GetDC(nullptr);
    WindowRef window = FindWindowObject(hwnd);
    // A WM_NCPAINT handler can draw through this DC: DrawWindowFrame sends the message and then
    // copies the frame picture to its painter.
    if (window && window->customFrame && OnWidgetThread()) {
        // Drawn onto the window's frame picture, which its widget and its image show.
        auto dc = std::make_unique<CDeviceContext>();
        dc->kind = EDcKind::Window;
        dc->hwnd = hwnd;
        dc->onFrame = true;
        return RegisterDc(std::move(dc));
    }
    return MakeScratchDc(EDcKind::Window, hwnd, r.right - r.left, r.bottom - r.top);
}

// Refuses memory DCs, which go through DeleteDC, and paint DCs, which EndPaint or the code that
// lent the painter releases. The window argument is ignored, as the DC holds its own handle.
int ReleaseDC(HWND, HDC hdc)
{
    CDeviceContext* dc = DcOf(hdc);
    if (dc == nullptr || dc->kind == EDcKind::Memory || dc->kind == EDcKind::Paint)
        return 0;
    // update() queues a paint event, and PaintWindowWidget then copies the surface to the widget
    // even when no area is pending. This comes before UnregisterDc because it still reads the DC.
    if (dc->onSurface || dc->onFrame)
        if (WindowRef window = FindWindowObject(dc->hwnd); window && window->widget != nullptr)
            window->widget->update();
    UnregisterDc(hdc);
    return 1;
}

// A memory DC has no pixels of its own: SurfaceOfDc uses the image of the bitmap selected into it.
HDC CreateCompatibleDC(HDC)
{
    auto dc = std::make_unique<CDeviceContext>();
    dc->kind = EDcKind::Memory;
    return RegisterDc(std::move(dc));
}

HDC CreateDCA(LPCSTR, LPCSTR, LPCSTR, const void*) { return GetDC(nullptr); }

// Takes a DC of any kind and, unlike ReleaseDC, asks for no repaint.
BOOL DeleteDC(HDC hdc)
{
    if (DcOf(hdc) == nullptr)
        return FALSE;
    UnregisterDc(hdc);
    return TRUE;
}

// Pushes a copy of the state and returns the new depth, counted from 1, which RestoreDC accepts as
// its level; 0 means failure. Saved objects count as selected, so DeleteObject refuses them while
// a saved state can still bring them back.
int SaveDC(HDC hdc)
{
    std::lock_guard lock(GdiMutex());
    CDeviceContext* dc = DcOf(hdc);
    if (dc == nullptr)
        return 0;
    dc->saved.push_back(dc->state);
    // The saved copy holds its objects too.
    for (HGDIOBJ h : {static_cast<HGDIOBJ>(dc->state.pen), static_cast<HGDIOBJ>(dc->state.brush),
                      static_cast<HGDIOBJ>(dc->state.font), static_cast<HGDIOBJ>(dc->state.bitmap)})
        if (CGdiObject* o = GdiObjectOf(h); o != nullptr && !o->stock)
            ++o->selectedCount;
    return static_cast<int>(dc->saved.size());
}

// Goes back to a saved level and drops it along with those above it. A negative level counts from
// the top: with 3 saved, -1 becomes 3 and -2 becomes 2. Level 0, or one beyond the stack, fails
// and changes nothing.
BOOL RestoreDC(HDC hdc, int level)
{
    std::lock_guard lock(GdiMutex());
    CDeviceContext* dc = DcOf(hdc);
    if (dc == nullptr || dc->saved.empty())
        return FALSE;
    const int count = static_cast<int>(dc->saved.size());
    const int target = level < 0 ? count + level + 1 : level;
    if (target < 1 || target > count)
        return FALSE;
    // Levels in between are unwound one by one and not skipped, since each holds counts on its
    // objects that have to be given back. With 3 saved and a target of 2 the loop runs twice.
    while (static_cast<int>(dc->saved.size()) >= target) {
        CDcState restored = dc->saved.back();
        dc->saved.pop_back();
        // Select the saved objects back; each SelectObject drops what is current.
        SelectObject(hdc, restored.pen);
        SelectObject(hdc, restored.brush);
        SelectObject(hdc, restored.font);
        if (dc->kind == EDcKind::Memory)
            SelectObject(hdc, restored.bitmap);
        // Gives back the counts SaveDC took. This follows the selecting, so that an object being
        // restored does not drop to zero in between.
        for (HGDIOBJ h :
             {static_cast<HGDIOBJ>(restored.pen), static_cast<HGDIOBJ>(restored.brush),
              static_cast<HGDIOBJ>(restored.font), static_cast<HGDIOBJ>(restored.bitmap)})
            if (CGdiObject* o = GdiObjectOf(h); o != nullptr && !o->stock && o->selectedCount > 0)
                --o->selectedCount;
        // The other attributes come from the saved copy, but the four handles stay as SelectObject
        // left them, so the state names the objects that are really selected.
        const CDcState current = dc->state;
        dc->state = restored;
        dc->state.pen = current.pen;
        dc->state.brush = current.brush;
        dc->state.font = current.font;
        dc->state.bitmap = current.bitmap;
    }
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index)
{
    CDeviceContext* dc = DcOf(hdc);
    switch (index) {
    case HORZRES:
        return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES:
        return GetSystemMetrics(SM_CYSCREEN);
    case BITSPIXEL:
        if (dc != nullptr && dc->kind == EDcKind::Memory)
            if (CGdiBitmap* b = BitmapOf(dc->state.bitmap); b != nullptr && b->monochrome)
                return 1;
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    // Fixed at 96 dots per inch whatever the screen: a program that turns 9 points into pixels by
    // points * 96 / 72 gets 12.
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    default:
        return 0;
    }
}

HWND WindowFromDC(HDC hdc)
{
    CDeviceContext* dc = DcOf(hdc);
    return dc != nullptr ? dc->hwnd : nullptr;
}

// The new origin counts from the next drawing call, since CDcPainter reads it when it is made.
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old)
{
    CDeviceContext* dc = DcOf(hdc);
    if (dc == nullptr)
        return FALSE;
    if (old != nullptr)
        *old = dc->state.origin;
    dc->state.origin = POINT{x, y};
    return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, POINT* origin)
{
    CDeviceContext* dc = DcOf(hdc);
    if (dc == nullptr || origin == nullptr)
        return FALSE;
    *origin = dc->state.origin;
    return TRUE;
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old)
{
    CDeviceContext* dc = DcOf(hdc);
    if (dc == nullptr)
        return FALSE;
    if (old != nullptr)
        *old = dc->state.origin;
    dc->state.origin.x += dx;
    dc->state.origin.y += dy;
    return TRUE;
}

// The clip can shrink here but not grow: after 0 to 100, a call with 50 to 150 leaves 50 to 100.
// RestoreDC to a state saved earlier brings the wider clip back. An empty result stays in force
// and blocks drawing.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    CDeviceContext* dc = DcOf(hdc);
    if (dc == nullptr)
        return ERROR_REGION;
    RECT r{left, top, right, bottom};
    if (dc->state.clipped)
        IntersectRect(&r, &dc->state.clip, &r);
    dc->state.clip = r;
    dc->state.clipped = true;
    return IsRectEmpty(&r) ? NULLREGION : SIMPLEREGION;
}

// Tries the clip, then the surface, then the client area, which serves DCs whose borrowed painter
// does not run on an image. For a window's surface DC the call may itself create the surface.
int GetClipBox(HDC hdc, RECT* rect)
{
    CDeviceContext* dc = DcOf(hdc);
    if (dc == nullptr || rect == nullptr)
        return ERROR_REGION;
    if (dc->state.clipped) {
        *rect = dc->state.clip;
    } else if (QImage* surface = SurfaceOfDc(*dc)) {
        *rect = RECT{0, 0, surface->width(), surface->height()};
    } else if (dc->hwnd != nullptr) {
        GetClientRect(dc->hwnd, rect);
    } else {
        *rect = RECT{};
    }
    return SIMPLEREGION;
}

// The DC does not own the painter, so the painter must outlive it: callers unregister the DC
// first. offset is where the client area starts in the painter's coordinates.
HDC CreatePainterDc(HWND hwnd, QPainter* painter, const QPoint& offset)
{
    auto dc = std::make_unique<CDeviceContext>();
    dc->kind = EDcKind::Paint;
    dc->hwnd = hwnd;
    dc->borrowedPainter = painter;
    dc->painterOffset = offset;
    return RegisterDc(std::move(dc));
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    WindowRef window = FindWindowObject(hwnd);
    if (!window || paint == nullptr)
        return nullptr;
    *paint = PAINTSTRUCT{};
    HDC hdc;
    bool erase;
    {
        // The update area and erase flag are taken and cleared in one locked step, so another
        // thread's change is not half read. The lock is dropped before WM_ERASEBKGND, whose
        // handler may call functions that take it.
        std::lock_guard lock(WindowsMutex());
        paint->rcPaint = window->updateRect;
        erase = window->updateErase;
        window->updateRect = RECT{};
        window->updateErase = false;
        hdc = window->paintDC;
        window->activePaint = paint;
    }
    if (hdc == nullptr) {
        // No paint event in progress (a window without a widget): a scratch surface.
        RECT client;
        GetClientRect(hwnd, &client);
        if (IsRectEmpty(&paint->rcPaint))
            paint->rcPaint = client;
        hdc = MakeScratchDc(EDcKind::Paint, hwnd, client.right, client.bottom);
        paint->fRestore = TRUE; // marks a DC that EndPaint releases
    }
    paint->hdc = hdc;
    // fErase tells the caller whether the background is still to be painted: it is TRUE when the
    // handler returns 0, and stays FALSE when no erase was due.
    if (erase)
        paint->fErase =
            SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) != 0 ? FALSE : TRUE;
    return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    if (paint == nullptr)
        return FALSE;
    if (WindowRef window = FindWindowObject(hwnd)) {
        std::lock_guard lock(WindowsMutex());
        if (window->activePaint == paint)
            window->activePaint = nullptr;
    }
    // A DC lent through paintDC has fRestore unset and is released by the code that sent WM_PAINT.
    // The caller must therefore pass back the structure BeginPaint filled, unchanged.
    if (paint->fRestore)
        UnregisterDc(paint->hdc);
    return TRUE;
}

namespace {

void DrawChildFrame(QPainter& painter, const CWindowObject& window, const QSize& size)
{
    const RECT insets = NonClientInsets(window.style, window.exStyle);
    if (insets.left == 0 && insets.top == 0)
        return;
    const QColor shadow = ToQColor(GetSysColor(COLOR_BTNSHADOW));
    const QColor light = ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT));
    const QColor dark = ToQColor(GetSysColor(COLOR_3DDKSHADOW));
    const QRect r(0, 0, size.width(), size.height());
    if ((window.exStyle & WS_EX_CLIENTEDGE) != 0) {
        painter.setPen(shadow);
        painter.drawLine(r.left(), r.top(), r.right(), r.top());
        painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
        painter.setPen(light);
        painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
        painter.setPen(dark);
        // Qt's outline is one pixel larger than the rectangle's size, hence the -2: in a window
        // 100 pixels wide this ring covers columns 1 to 98, just inside the outer lines at 0 and
        // 99.
        painter.drawRect(r.adjusted(1, 1, -2, -2));
    } else if ((window.exStyle & WS_EX_STATICEDGE) != 0 && (window.style & WS_BORDER) == 0) {
        painter.setPen(shadow);
        painter.drawLine(r.left(), r.top(), r.right(), r.top());
        painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
        painter.setPen(light);
        painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
    } else {
        painter.setPen(ToQColor(GetSysColor(COLOR_WINDOWFRAME)));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

// The frame of a child window: its own, painted by WM_NCPAINT onto its frame picture when that
// is stale (or always, for a fresh image), or the styles' frame.
void DrawWindowFrame(QPainter& painter, const WindowRef& window, const QSize& size, bool always)
{
    if (!window->customFrame) {
        DrawChildFrame(painter, *window, size);
        return;
    }
    // Called for its effect: a missing or wrongly sized picture is made anew, which sets
    // frameDirty for the test below.
    FrameSurfaceOf(*window);
    if (always || window->frameDirty) {
        // Cleared before sending, so that a new request made while the handler runs is not lost.
        window->frameDirty = false;
        SendMessageA(window->hwnd, WM_NCPAINT, 1, 0);
    }
    if (window->frameSurface)
        painter.drawImage(0, 0, *window->frameSurface);
}

} // namespace

// Works in two stages: WM_PAINT brings the window's surface up to date, then frame and surface are
// copied to the widget. With no area pending, as when the window is merely uncovered, the stored
// surface is enough and no WM_PAINT is sent.
void PaintWindowWidget(QWidget* widget, const QRect&)
{
    HWND hwnd = WindowOfWidget(widget);
    WindowRef window = FindWindowObject(hwnd);
    if (!window)
        return;
    const QPoint offset = ClientOffsetInWidget(*window);
    const SIZE client = ClientSizeOf(*window);
    const QSize size(std::max<int>(1, client.cx), std::max<int>(1, client.cy));
    bool fresh = false;
    if (!window->surface || window->surface->size() != size) {
        // A new surface holds nothing yet: all of it is to be painted, background first.
        window->surface = std::make_unique<QImage>(size, QImage::Format_RGB32);
        window->surface->fill(ToQColor(GetSysColor(COLOR_WINDOW)));
        fresh = true;
    }
    bool pending;
    {
        std::lock_guard lock(WindowsMutex());
        if (fresh) {
            // The real client size is used, so an empty client area gives an empty update area and
            // no WM_PAINT, although its surface is 1 by 1.
            window->updateRect = RECT{0, 0, client.cx, client.cy};
            window->updateErase = true;
        }
        // While updates are locked, the area stays recorded for later and the surface is shown as
        // it is.
        pending = !IsRectEmpty(&window->updateRect) && !IsUpdateLocked(hwnd);
    }
    if (pending) {
        QPainter surfacePainter(window->surface.get());
        HDC hdc = CreatePainterDc(hwnd, &surfacePainter, QPoint(0, 0));
        {
            std::lock_guard lock(WindowsMutex());
            const RECT& r = window->updateRect;
            // Drawing is cut to the update area, so a handler cannot disturb the pixels around it.
            // The area is read before the message is sent because BeginPaint clears it.
            surfacePainter.setClipRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
            window->paintDC = hdc;
        }
        SendMessageA(hwnd, WM_PAINT, 0, 0);
        // The handler may have destroyed the window, so it is looked up again. Clearing the area
        // here covers a handler that did not call BeginPaint; the area would otherwise still be
        // pending at the next paint event.
        if (WindowRef still = FindWindowObject(hwnd)) {
            std::lock_guard lock(WindowsMutex());
            still->paintDC = nullptr;
            still->updateRect = RECT{};
        }
        UnregisterDc(hdc);
    }
    if (!FindWindowObject(hwnd) || !window->surface)
        return;
    QPainter painter(widget);
    if ((window->style & WS_CHILD) != 0)
        DrawWindowFrame(painter, window, widget->size(), false);
    else
        DrawChildFrame(painter, *window, widget->size());
    painter.drawImage(offset, *window->surface);
}

namespace {

// Paints a window whole (frame, background, WM_PAINT) and then its visible children, bottom
// of the z-order first, onto painter with the window's top-left corner at origin.
void PaintTree(QPainter& painter, const WindowRef& window, const QPoint& origin)
{
    const HWND hwnd = window->hwnd;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    const QSize size(wr.right - wr.left, wr.bottom - wr.top);
    const RECT insets = WindowInsets(*window);
    painter.save();
    painter.translate(origin);
    // This clip and the client clip below intersect with those of the callers, so at each level of
    // the recursion a child is kept inside its parent's client area.
    painter.setClipRect(QRect(QPoint(0, 0), size), Qt::IntersectClip);
    if ((window->style & WS_CHILD) != 0)
        DrawWindowFrame(painter, window, size, true);
    const QPoint offset(insets.left, insets.top);
    const SIZE client = ClientSizeOf(*window);
    painter.setClipRect(QRect(offset, QSize(client.cx, client.cy)), Qt::IntersectClip);
    if (window->widget != nullptr &&
        (window->widget->isVisible() || window->widget->parentWidget() != nullptr) &&
        window->windowClass && window->windowClass->makeWidget != nullptr) {
        // A control that is a Qt widget of its own paints itself.
        painter.drawImage(
            offset,
            window->widget->grab(QRect(ClientOffsetInWidget(*window), QSize(client.cx, client.cy)))
                .toImage());
    } else {
        HDC hdc = CreatePainterDc(hwnd, &painter, offset);
        {
            // The target holds nothing of this window yet, so the whole client area is marked,
            // background included. WM_PAINT then draws straight onto the given painter and not
            // onto window->surface.
            std::lock_guard lock(WindowsMutex());
            window->updateRect = RECT{0, 0, client.cx, client.cy};
            window->updateErase = true;
            window->paintDC = hdc;
        }
        SendMessageA(hwnd, WM_PAINT, 0, 0);
        if (WindowRef still = FindWindowObject(hwnd)) {
            std::lock_guard lock(WindowsMutex());
            still->paintDC = nullptr;
            still->updateRect = RECT{};
        }
        UnregisterDc(hdc);
    }
    // The list is copied because painting a child sends messages, whose handlers may create or
    // destroy windows. For the same reason each handle is looked up again below.
    std::vector<HWND> children;
    {
        std::lock_guard lock(WindowsMutex());
        children = window->children;
    }
    // The first child is the topmost, so going backwards paints it last, over its siblings.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        WindowRef child = FindWindowObject(*it);
        if (!child || (child->style & WS_VISIBLE) == 0)
            continue;
        // Child rectangles are relative to the parent's client area: with a client offset of (2,
        // 2), a child at (10, 20) lands at (12, 22).
        PaintTree(painter, child, offset + QPoint(child->rect.left, child->rect.top));
    }
    painter.restore();
}

} // namespace

QImage RenderWindowToImage(HWND hwnd, qreal ratio)
{
    WindowRef window = FindWindowObject(hwnd);
    if (!window)
        return QImage();
    RECT wr;
    GetWindowRect(hwnd, &wr);
    const RECT insets = WindowInsets(*window);
    const SIZE client = ClientSizeOf(*window);
    // Ratios below 1 are raised to 1. A client area of 200 by 100 at 1.5 gives 300 by 150 pixels,
    // and setDevicePixelRatio lets the painter go on using window coordinates.
    ratio = std::max<qreal>(1.0, ratio);
    QImage image(std::max(1, qRound(client.cx * ratio)), std::max(1, qRound(client.cy * ratio)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Shifting by the insets puts the client area at (0, 0): with insets of 2 the window starts at
    // -2 and its frame falls outside the image.
    PaintTree(painter, window, QPoint(-insets.left, -insets.top));
    painter.end();
    return image;
}
