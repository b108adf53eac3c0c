// Cursors and icons. An icon or cursor handle names a CIconObject: a picture with
// transparency, or (for the system cursors) a Qt cursor shape.
#include <QApplication>
#include <QCursor>
#include <array>
#include <unordered_set>

#include "platform/user/GdiPainter.h"
#include "platform/user/Resources.h"
#include "platform/user/WindowWidget.h"

namespace {

// The type tag that IconOf checks before it casts; no other kind of GDI object may use the same
// value.
constexpr DWORD kObjIcon = 0x1001;

// Comes in two forms. A picture has a non-null image and the shape Qt::BitmapCursor; a system
// cursor has a null image and is described by its shape alone. Code that needs pixels must allow
// for the second form.
class CIconObject : public CGdiObject {
public:
    CIconObject() : CGdiObject(kObjIcon) {}
    QImage image;
    bool cursor = false;
    int hotX = 0;
    int hotY = 0;
    Qt::CursorShape shape = Qt::ArrowCursor;
};

// Gives null for an unknown handle and for one that names another kind of GDI object, so callers
// can pass in whatever handle they received.
CIconObject* IconOf(HICON handle)
{
    CGdiObject* object = GdiObjectOf(handle);
    return object != nullptr && object->Type() == kObjIcon ? static_cast<CIconObject*>(object)
                                                           : nullptr;
}

HICON StockCursor(Qt::CursorShape shape)
{
    auto icon = std::make_unique<CIconObject>();
    icon->cursor = true;
    icon->shape = shape;
    icon->stock = true;
    return static_cast<HICON>(RegisterGdiObject(std::move(icon)));
}

// Looks the id up in a table whose handles are created together on the first call, so repeated
// requests for one id return the same shared handle. An id outside the table gives null.
HICON SystemCursor(uintptr_t id)
{
    struct Entry {
        uintptr_t id;
        Qt::CursorShape shape;
        HICON handle;
    };
    // A function-local static is initialised once even if threads race for it, so the cursors
    // aren't created twice.
    static Entry* table = [] {
        static Entry entries[] = {
            {32512, Qt::ArrowCursor, nullptr},     {32513, Qt::IBeamCursor, nullptr},
            {32514, Qt::WaitCursor, nullptr},      {32515, Qt::CrossCursor, nullptr},
            {32516, Qt::UpArrowCursor, nullptr},   {32642, Qt::SizeFDiagCursor, nullptr},
            {32643, Qt::SizeBDiagCursor, nullptr}, {32644, Qt::SizeHorCursor, nullptr},
            {32645, Qt::SizeVerCursor, nullptr},   {32646, Qt::SizeAllCursor, nullptr},
            {32648, Qt::ForbiddenCursor, nullptr}, {32649, Qt::PointingHandCursor, nullptr},
            {32650, Qt::BusyCursor, nullptr},      {0, Qt::ArrowCursor, nullptr}};
        // The entry with id 0 ends the table for both loops and gets no handle; new cursors belong
        // before it.
        for (Entry* e = entries; e->id != 0; ++e)
            e->handle = StockCursor(e->shape);
        return entries;
    }();
    for (Entry* e = table; e->id != 0; ++e)
        if (e->id == id)
            return e->handle;
    return nullptr;
}

HICON SystemIcon(uintptr_t id)
{
    // One colour per system icon, IDI_APPLICATION (32512) to IDI_INFORMATION (32516): the table
    // is sized by its colours, and the ids it answers by the table.
    constexpr uintptr_t kFirstIcon = 32512;
    static const auto kColors =
        std::to_array<QColor>({QColor(10, 36, 106), QColor(200, 0, 0), QColor(0, 0, 200),
                               QColor(230, 190, 0), QColor(0, 0, 200)});
    // 32516 - 32512 + 1 is 5, so adding an icon means adding its colour too, or this stops the
    // build.
    static_assert(kColors.size() == 32516 - kFirstIcon + 1, "one colour per system icon");
    static std::array<HICON, kColors.size()> icons = {};
    // The lower bound is tested first because the subtraction is unsigned and would wrap for
    // smaller ids. Id 32514 uses slot 2; 32517 would need slot 5 and is refused.
    if (id < kFirstIcon || id - kFirstIcon >= icons.size())
        return nullptr;
    HICON& slot = icons[id - kFirstIcon];
    // Each icon is drawn on its first request and then kept, so later calls return the same
    // handle.
    if (slot == nullptr) {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setBrush(kColors[id - kFirstIcon]);
        painter.setPen(Qt::black);
        painter.drawEllipse(2, 2, 27, 27);
        // The painter must finish with the image before the image is handed on.
        painter.end();
        slot = CreateIconFromImage(image);
        if (CIconObject* icon = IconOf(slot))
            icon->stock = true;
    }
    return slot;
}

HCURSOR gCurrentCursor = nullptr; // user-interface thread
// True while SetCursor has an entry on Qt's stack of override cursors. It keeps that to one entry
// at most, so a single restore is enough.
bool gOverride = false;

} // namespace

// The pixels are brought to ARGB32 so that transparency is kept per pixel. A null image gives a
// null handle, because an object with no image would count as a system cursor.
HICON CreateIconFromImage(const QImage& image, bool cursor, int hotX, int hotY)
{
    if (image.isNull())
        return nullptr;
    auto icon = std::make_unique<CIconObject>();
    icon->image = image.convertToFormat(QImage::Format_ARGB32);
    icon->cursor = cursor;
    icon->hotX = hotX;
    icon->hotY = hotY;
    icon->shape = Qt::BitmapCursor;
    return static_cast<HICON>(RegisterGdiObject(std::move(icon)));
}

QImage ImageOfIcon(HICON handle)
{
    CIconObject* icon = IconOf(handle);
    return icon != nullptr ? icon->image : QImage();
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (instance == nullptr && IS_INTRESOURCE(name))
        return SystemCursor(reinterpret_cast<uintptr_t>(name));
    return LoadResourceCursor(instance, name);
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    // An id that SystemIcon doesn't know goes on to the resource lookup, whereas LoadCursorA
    // returns the system table's answer, null included.
    if (instance == nullptr && IS_INTRESOURCE(name)) {
        if (HICON icon = SystemIcon(reinterpret_cast<uintptr_t>(name)))
            return icon;
    }
    return LoadResourceIcon(instance, name);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    const HCURSOR previous = gCurrentCursor;
    gCurrentCursor = cursor;
    // Off the widget thread the handle is merely recorded, for GetCursor and the next caller's
    // return value; Qt's cursor is left alone.
    if (OnWidgetThread()) {
        CIconObject* icon = IconOf(cursor);
        // The plain arrow needs no override: dropping the entry lets Qt show the widgets' own
        // cursors again.
        const bool arrow =
            icon == nullptr || (icon->shape == Qt::ArrowCursor && icon->image.isNull());
        if (arrow) {
            if (gOverride) {
                QApplication::restoreOverrideCursor();
                gOverride = false;
            }
        } else {
            const QCursor qc = icon->image.isNull() ? QCursor(icon->shape)
                                                    : QCursor(QPixmap::fromImage(icon->image),
                                                              icon->hotX, icon->hotY);
            // Changing replaces the entry already on the stack. Setting a second time would push
            // another one, which the single restore above would leave behind.
            if (gOverride)
                QApplication::changeOverrideCursor(qc);
            else
                QApplication::setOverrideCursor(qc);
            gOverride = true;
        }
    }
    return previous;
}

HCURSOR GetCursor() { return gCurrentCursor; }

BOOL GetCursorPos(POINT* point)
{
    if (point == nullptr)
        return FALSE;
    const QPoint pos = OnWidgetThread() ? QCursor::pos() : QPoint(0, 0);
    *point = POINT{pos.x(), pos.y()};
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    if (OnWidgetThread())
        QCursor::setPos(x, y);
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

BOOL DestroyIcon(HICON icon)
{
    // Keeps a handle of another kind, such as a bitmap or a brush, from being deleted through this
    // call.
    if (IconOf(icon) == nullptr)
        return FALSE;
    return DeleteObject(icon);
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON handle, int width, int height, UINT, HBRUSH, UINT)
{
    CIconObject* icon = IconOf(handle);
    if (icon == nullptr)
        return FALSE;
    QImage image = icon->image;
    // A system cursor has no pixels, so a transparent picture stands in: nothing visible is drawn,
    // yet the call succeeds.
    if (image.isNull()) {
        image = QImage(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
    }
    CDcPainter p(hdc);
    if (!p.Ok())
        return FALSE;
    // Unless both sizes are positive the picture is drawn at its own size; DrawIcon passes zeros
    // for this reason.
    if (width <= 0 || height <= 0)
        p.Painter().drawImage(QPoint(x, y), image);
    else
        p.Painter().drawImage(QRect(x, y, width, height), image);
    return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon)
{
    return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

// Splits the picture into a colour bitmap and a mask, the reverse of CreateIconIndirect. Both
// bitmaps are newly made for each call, and the caller has to delete them.
BOOL GetIconInfo(HICON handle, ICONINFO* info)
{
    CIconObject* icon = IconOf(handle);
    if (icon == nullptr || info == nullptr)
        return FALSE;
    QImage image = icon->image.isNull() ? QImage(32, 32, QImage::Format_ARGB32) : icon->image;
    if (icon->image.isNull())
        image.fill(Qt::transparent);
    // White in the mask means transparent. Alpha is cut at the middle: 127 becomes white and 128
    // black, so partial transparency survives in the colour bitmap alone.
    QImage mask(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            mask.setPixel(x, y,
                          qAlpha(image.pixel(x, y)) < 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    info->fIcon = icon->cursor ? FALSE : TRUE;
    // An icon reports its centre as the hotspot, (16, 16) for a 32 by 32 picture; a cursor reports
    // the one it was created with.
    info->xHotspot = static_cast<DWORD>(icon->cursor ? icon->hotX : image.width() / 2);
    info->yHotspot = static_cast<DWORD>(icon->cursor ? icon->hotY : image.height() / 2);
    info->hbmMask = CreateBitmapFromImage(mask);
    info->hbmColor = CreateBitmapFromImage(image);
    return TRUE;
}

HICON CreateIconIndirect(const ICONINFO* info)
{
    if (info == nullptr)
        return nullptr;
    QImage color = ImageOfBitmap(info->hbmColor);
    const QImage mask = ImageOfBitmap(info->hbmMask);
    if (color.isNull())
        return nullptr;
    color = color.convertToFormat(QImage::Format_ARGB32);
    // The mask is applied when its size matches the colour picture, and is otherwise ignored. Its
    // white pixels clear the colour to full transparency, and its black ones leave the picture's
    // own alpha in place.
    if (!mask.isNull() && mask.size() == color.size())
        for (int y = 0; y < color.height(); ++y)
            for (int x = 0; x < color.width(); ++x)
                if (qRed(mask.pixel(x, y)) > 127)
                    color.setPixel(x, y, qRgba(0, 0, 0, 0));
    return CreateIconFromImage(color, !info->fIcon, static_cast<int>(info->xHotspot),
                               static_cast<int>(info->yHotspot));
}

// A picture is copied into a new object with its own handle, so destroying the copy leaves the
// source usable.
HICON CopyIcon(HICON handle)
{
    CIconObject* icon = IconOf(handle);
    if (icon == nullptr)
        return nullptr;
    if (icon->image.isNull())
        return handle; // system cursors are shared
    return CreateIconFromImage(icon->image, icon->cursor, icon->hotX, icon->hotY);
}
