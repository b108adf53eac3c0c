// Fills, frames, shapes, lines, pixels, blits and 3-D edges.
#include <cmath>

#include "platform/user/GdiPainter.h"
#include "platform/user/WindowFunctions.h"

namespace {

// Draws shapes, lines and blits by opening a CDcPainter on the DC, drawing with Qt in the caller's
// coordinates and letting the destructor finish. Rectangles come in with right and bottom
// excluded, while Qt's outlines and its right() and bottom() count differently, hence the
// adjustments by one pixel. Functions built on other drawing calls, such as Polyline and
// DrawFrameControl, let each painter end before the next is opened. BitBlt goes through
// StretchBlt, which hands raster codes it cannot map to PatBlt.
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Maps raster codes that combine source and destination. For others ok is false, and StretchBlt
// tries PatBlt, which knows codes that use the brush or the destination alone.
QPainter::CompositionMode ModeOfRop(DWORD rop, bool* ok)
{
    *ok = true;
    switch (rop) {
    case SRCCOPY:
        return QPainter::CompositionMode_Source;
    case SRCPAINT:
        return QPainter::RasterOp_SourceOrDestination;
    case SRCAND:
        return QPainter::RasterOp_SourceAndDestination;
    case SRCINVERT:
        return QPainter::RasterOp_SourceXorDestination;
    case NOTSRCCOPY:
        return QPainter::RasterOp_NotSource;
    default:
        *ok = false;
        return QPainter::CompositionMode_Source;
    }
}

} // namespace

// Fills with the brush passed in, not the selected one, and does not apply the DC's ROP2 mode.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    if (rect == nullptr || BrushOf(brush) == nullptr)
        return 0;
    CDcPainter p(hdc);
    if (!p.Ok())
        return 0;
    p.Painter().fillRect(ToQRect(*rect), QtBrushOf(brush, p.Dc().state.bkColor));
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    if (rect == nullptr || BrushOf(brush) == nullptr || IsRectEmpty(rect))
        return 0;
    CDcPainter p(hdc);
    if (!p.Ok())
        return 0;
    const QBrush b = QtBrushOf(brush, p.Dc().state.bkColor);
    const QRect r = ToQRect(*rect);
    QPainter& painter = p.Painter();
    // bottom() and right() are the last row and column inside the rectangle: for 0 to 10 across
    // and 0 to 5 down, the lower bar is row 4 and the right one column 9.
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), b);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), b);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), b);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), b);
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect)
{
    if (rect == nullptr)
        return FALSE;
    CDcPainter p(hdc);
    if (!p.Ok())
        return FALSE;
    p.Painter().setCompositionMode(QPainter::RasterOp_NotDestination);
    // This mode inverts the destination whatever the source colour, so black has no meaning here.
    // A second call brings the pixels back.
    p.Painter().fillRect(ToQRect(*rect), Qt::black);
    return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect)
{
    if (rect == nullptr || IsRectEmpty(rect))
        return FALSE;
    CDcPainter p(hdc);
    if (!p.Ok())
        return FALSE;
    QPainter& painter = p.Painter();
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(Qt::black);
    // Every other pixel of the border, each once: inverting twice gives the original back.
    auto dot = [&](int x, int y) { painter.drawPoint(x, y); };
    // r and b are the last column and row inside. A 6 by 5 rectangle at (0, 0) gets dots at x 0, 2
    // and 4 in rows 0 and 4, and at y 2 in columns 0 and 5. The second loop stays clear of the top
    // and bottom rows, and a rectangle one pixel thick skips the opposite side; a dot drawn twice
    // would vanish.
    const int l = rect->left, t = rect->top, r = rect->right - 1, b = rect->bottom - 1;
    for (int x = l; x <= r; x += 2) {
        dot(x, t);
        if (b != t)
            dot(x, b);
    }
    for (int y = t + 2; y < b; y += 2) {
        dot(l, y);
        if (r != l)
            dot(r, y);
    }
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    CDcPainter p(hdc);
    // An empty or reversed rectangle draws nothing but still succeeds if the DC is usable.
    if (!p.Ok() || right <= left || bottom <= top)
        return p.Ok() ? TRUE : FALSE;
    QPainter& painter = p.Painter();
    const QPen pen = p.Pen();
    const QBrush brush = p.Brush();
    if (pen.style() == Qt::NoPen) {
        // With no pen the rectangle is one pixel smaller, as GDI draws it.
        painter.fillRect(QRect(left, top, right - left - 1, bottom - top - 1), brush);
        return TRUE;
    }
    const int w = pen.width();
    // The interior is filled inside the border and before ApplyRop2, so an inverting pen acts on
    // the old pixels and not on the fresh fill. In a 10 by 10 rectangle at 0 with a pen of 1, it
    // covers 1 to 8.
    painter.fillRect(QRect(left + w, top + w, right - left - 2 * w, bottom - top - 2 * w), brush);
    p.ApplyRop2();
    const QColor color = pen.color();
    painter.fillRect(QRect(left, top, right - left, w), color);
    painter.fillRect(QRect(left, bottom - w, right - left, w), color);
    painter.fillRect(QRect(left, top, w, bottom - top), color);
    painter.fillRect(QRect(right - w, top, w, bottom - top), color);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    CDcPainter p(hdc);
    if (!p.Ok())
        return FALSE;
    p.Painter().setPen(p.Pen());
    p.Painter().setBrush(p.Brush());
    // The mode applies to fill and outline alike. The size below is one less because Qt's outline
    // adds a pixel: with a one-pixel pen, a width of 10 is passed as 9 and covers columns 0 to 9.
    p.ApplyRop2();
    p.Painter().drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count)
{
    if (points == nullptr || count < 2)
        return FALSE;
    CDcPainter p(hdc);
    if (!p.Ok())
        return FALSE;
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    p.Painter().setPen(p.Pen());
    p.Painter().setBrush(p.Brush());
    p.ApplyRop2();
    // Qt joins the last point to the first and by default fills by the odd-even rule, so parts
    // enclosed twice stay open.
    p.Painter().drawPolygon(polygon);
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count)
{
    if (points == nullptr || count < 2)
        return FALSE;
    // No painter is held here, because each LineTo opens its own. With a thin pen a segment leaves
    // out its end pixel and the next one draws it, so joints are drawn once; this matters for an
    // XOR pen.
    for (int i = 0; i < count; ++i) {
        if (i == 0)
            MoveToEx(hdc, points[i].x, points[i].y, nullptr);
        else
            LineTo(hdc, points[i].x, points[i].y);
    }
    return TRUE;
}

// Draws nothing and needs no surface: it sets the start that the next LineTo reads.
BOOL MoveToEx(HDC hdc, int x, int y, POINT* old)
{
    CDeviceContext* dc = DcOf(hdc);
    if (dc == nullptr)
        return FALSE;
    if (old != nullptr)
        *old = dc->state.position;
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    CDcPainter p(hdc);
    if (!p.Ok())
        return FALSE;
    const POINT from = p.Dc().state.position;
    // The position moves even if nothing gets drawn, as with a null pen, so that the next line
    // starts where this one was meant to end.
    p.Dc().state.position = POINT{x, y};
    const QPen pen = p.Pen();
    if (pen.style() == Qt::NoPen)
        return TRUE;
    // GDI leaves the last point out: step back one pixel along the major axis.
    const int dx = x - from.x;
    const int dy = y - from.y;
    if (dx == 0 && dy == 0)
        return TRUE;
    QPainter& painter = p.Painter();
    painter.setPen(pen);
    p.ApplyRop2();
    // One point is drawn per step along the longer axis, without the end. From (0, 0) to (4, 2)
    // there are 4 steps: (0, 0), (1, 1), (2, 1) and (3, 2), as lround rounds halves away from
    // zero. A line of no length has returned above, so steps is not zero in the division.
    const int steps = std::max(std::abs(dx), std::abs(dy));
    if (pen.width() <= 1) {
        for (int i = 0; i < steps; ++i) {
            const int px =
                from.x + static_cast<int>(std::lround(static_cast<double>(dx) * i / steps));
            const int py =
                from.y + static_cast<int>(std::lround(static_cast<double>(dy) * i / steps));
            painter.drawPoint(px, py);
        }
    } else {
        painter.drawLine(from.x, from.y, x, y);
    }
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    CDcPainter p(hdc);
    if (!p.Ok())
        return CLR_INVALID;
    p.Painter().fillRect(QRect(x, y, 1, 1), ToQColor(color));
    return color;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    CDeviceContext* dc = DcOf(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    // Without a CDcPainter, two of its jobs are done by hand: fetching what the program wrote into
    // DIB memory, and adding the origin before the bounds test.
    if (dc->kind == EDcKind::Memory)
        if (CGdiBitmap* b = BitmapOf(dc->state.bitmap))
            b->LoadFromBits();
    QImage* surface = SurfaceOfDc(*dc);
    x += dc->state.origin.x;
    y += dc->state.origin.y;
    if (surface == nullptr || x < 0 || y < 0 || x >= surface->width() || y >= surface->height())
        return CLR_INVALID;
    return FromQColor(surface->pixelColor(x, y));
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    CDcPainter p(hdc);
    if (!p.Ok())
        return FALSE;
    QPainter& painter = p.Painter();
    // A negative width or height is turned into a rectangle that fillRect can cover.
    const QRect r = QRect(x, y, width, height).normalized();
    switch (rop) {
    case PATCOPY:
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(r, p.Brush());
        return TRUE;
    case PATINVERT:
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(r, p.Brush());
        return TRUE;
    case DSTINVERT:
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.fillRect(r, Qt::black);
        return TRUE;
    case BLACKNESS:
        painter.fillRect(r, Qt::black);
        return TRUE;
    case WHITENESS:
        painter.fillRect(r, Qt::white);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
                int sh, DWORD rop)
{
    // Without a source the call can still be a plain fill. PatBlt fails for a code it does not
    // know, SRCCOPY among them.
    CDeviceContext* src = DcOf(source);
    if (src == nullptr)
        return PatBlt(dest, x, y, width, height, rop);
    if (src->kind == EDcKind::Memory)
        if (CGdiBitmap* b = BitmapOf(src->state.bitmap))
            b->LoadFromBits();
    QImage* surface = SurfaceOfDc(*src);
    if (surface == nullptr)
        return FALSE;
    bool ok;
    const QPainter::CompositionMode mode = ModeOfRop(rop, &ok);
    if (!ok)
        return PatBlt(dest, x, y, width, height, rop);
    // The source image is read directly and not through a painter, so its DC's origin is added
    // here.
    const QRect wanted(sx + src->state.origin.x, sy + src->state.origin.y, sw, sh);
    if (width == sw && height == sh) {
        // Only what the source holds is copied: where the rectangle reaches past the bitmap the
        // destination keeps its pixels (a small bitmap drawn into a larger button, say).
        const QRect held = wanted.intersected(surface->rect());
        if (held.isEmpty())
            return TRUE;
        const QImage part = surface->copy(held); // a copy: source and destination may be one
        CDcPainter p(dest);
        if (!p.Ok())
            return FALSE;
        p.Painter().setCompositionMode(mode);
        // The target moves by what was cut off: a source rectangle starting at -4 is held from 0,
        // so the part lands 4 pixels to the right of x.
        p.Painter().drawImage(
            QPoint(x + held.left() - wanted.left(), y + held.top() - wanted.top()), part);
        return TRUE;
    }
    // A copy first: the source and the destination may be the same surface.
    const QImage part = surface->copy(wanted);
    // In this scaled case the source rectangle is not trimmed, which keeps the scale right. copy()
    // fills what lies outside the source with zero pixels, black in an RGB32 image.
    CDcPainter p(dest);
    if (!p.Ok())
        return FALSE;
    p.Painter().setCompositionMode(mode);
    p.Painter().drawImage(QRect(x, y, width, height), part.mirrored(width < 0, height < 0));
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop)
{
    // Equal sizes lead to the unscaled branch, which trims to the pixels the source holds.
    return StretchBlt(dest, x, y, width, height, source, sx, sy, width, height, rop);
}

BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags)
{
    if (rect == nullptr)
        return FALSE;
    CDcPainter p(hdc);
    if (!p.Ok())
        return FALSE;
    QPainter& painter = p.Painter();
    RECT r = *rect;
    // Draws the flagged sides of one ring and shrinks r by a pixel, so that the inner edge lands
    // inside the outer one. With both edges and BF_ADJUST, 0 to 20 becomes 2 to 18. Bottom and
    // right come last and take the corners they share.
    auto line = [&](COLORREF topLeft, COLORREF bottomRight) {
        if (flags & BF_TOP)
            painter.fillRect(QRect(r.left, r.top, r.right - r.left, 1), ToQColor(topLeft));
        if (flags & BF_LEFT)
            painter.fillRect(QRect(r.left, r.top, 1, r.bottom - r.top), ToQColor(topLeft));
        if (flags & BF_BOTTOM)
            painter.fillRect(QRect(r.left, r.bottom - 1, r.right - r.left, 1),
                             ToQColor(bottomRight));
        if (flags & BF_RIGHT)
            painter.fillRect(QRect(r.right - 1, r.top, 1, r.bottom - r.top), ToQColor(bottomRight));
        InflateRect(&r, -1, -1);
    };
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
        if (edge & BDR_RAISEDOUTER)
            line(GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        else
            line(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
        if (edge & BDR_RAISEDINNER)
            line(GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        else
            line(GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    }
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}

BOOL DrawFrameControl(HDC hdc, RECT* rect, UINT type, UINT state)
{
    if (rect == nullptr)
        return FALSE;
    // FillRect and DrawEdge open painters of their own, so they must be done before p is made
    // below; two at once on one bitmap would fail. DrawEdge shrinks the copy r, and *rect stays as
    // given.
    FillRect(hdc, rect, GetSysColorBrush(COLOR_BTNFACE));
    RECT r = *rect;
    DrawEdge(hdc, &r, (state & DFCS_PUSHED) != 0 ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
    if (type != DFC_CAPTION)
        return TRUE;
    CDcPainter p(hdc);
    if (!p.Ok())
        return FALSE;
    QPainter& painter = p.Painter();
    painter.setPen(QPen(ToQColor(GetSysColor(COLOR_BTNTEXT)), 1));
    InflateRect(&r, -2, -2);
    // A 16 by 14 button loses 2 pixels a side to the edge and 2 to the margin, which leaves 8 by
    // 6. q is 7 by 5 because drawRect adds one pixel and so covers the full 8 by 6.
    const QRect q(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1);
    // The low four bits select the symbol, so flags such as DFCS_PUSHED do not disturb the test.
    // Symbols other than maximize and minimize get a cross.
    if ((state & 0x000F) == DFCS_CAPTIONMAX) {
        painter.drawRect(q);
        painter.drawLine(q.left(), q.top() + 1, q.right(), q.top() + 1);
    } else if ((state & 0x000F) == DFCS_CAPTIONMIN) {
        painter.drawLine(q.left(), q.bottom(), q.right(), q.bottom());
    } else {
        painter.drawLine(q.topLeft(), q.bottomRight());
        painter.drawLine(q.bottomLeft(), q.topRight());
    }
    return TRUE;
}
