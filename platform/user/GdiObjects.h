#pragma once
// The objects behind GDI handles and the bridges to Qt that the window layer's controls,
// resources and the MFC layer use. A handle is the object's address; each live object is
// listed, so a stale or foreign handle is refused. Objects are guarded by GdiMutex() for
// creation, deletion and selection; drawing into one DC is the business of one thread.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/user/Gdi.h"
#include "platform/user/WindowImage.h"

std::recursive_mutex& GdiMutex();

class CGdiObject {
public:
    explicit CGdiObject(DWORD type) : mType(type) {}
    virtual ~CGdiObject() = default;
    DWORD Type() const { return mType; }
    bool stock = false;
    int selectedCount = 0; // DCs that hold it selected; with GdiMutex()

private:
    DWORD mType;
};

class CGdiPen : public CGdiObject {
public:
    CGdiPen() : CGdiObject(OBJ_PEN) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

class CGdiBrush : public CGdiObject {
public:
    CGdiBrush() : CGdiObject(OBJ_BRUSH) {}
    UINT style = BS_SOLID;
    int hatch = 0;
    COLORREF color = 0;
    QImage pattern;
};

class CGdiFont : public CGdiObject {
public:
    CGdiFont() : CGdiObject(OBJ_FONT) {}
    LOGFONTA logFont{};
    QFont font; // made on first use, once a QGuiApplication runs
    bool hasFont = false;
};

class CGdiBitmap : public CGdiObject {
public:
    CGdiBitmap() : CGdiObject(OBJ_BITMAP) {}
    ~CGdiBitmap() override;
    QImage image; // the pixels (RGB32), except for a DIB section, whose bits are the truth
    // DIB sections: the pixel memory handed to the caller, in DIB layout.
    bool dib = false;
    BITMAPINFOHEADER header{};
    DWORD masks[3]{};
    BYTE* bits = nullptr;
    size_t stride = 0;
    bool monochrome = false;
    int bitsPerPixel = 32;

    void LoadFromBits(); // DIB bits -> image
    void StoreToBits();  // image -> DIB bits
};

// Device context kinds.
enum class EDcKind { Memory, Paint, Window, Screen };

struct CDcState {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    POINT position{0, 0};
    POINT origin{0, 0}; // viewport origin
    bool clipped = false;
    RECT clip{}; // logical coordinates, when clipped
    COLORREF dcBrushColor = 0xFFFFFF;
    COLORREF dcPenColor = 0;
};

class CDeviceContext {
public:
    virtual ~CDeviceContext();
    EDcKind kind = EDcKind::Memory;
    HWND hwnd = nullptr;
    QPainter* borrowedPainter = nullptr; // a paint DC of a widget: Qt's painter, borrowed
    QPoint painterOffset;                // client origin inside the borrowed painter
    QImage scratch;                      // window and screen DCs outside WM_PAINT
    CDcState state;
    std::vector<CDcState> saved;
    bool onSurface = false; // a GetDC of a window with a widget: draws on the window's surface
    bool onFrame = false;   // a GetWindowDC of a window with its own frame: on its frameSurface
};

// Handle checks: null when the handle is not a live object of that kind.
CGdiObject* GdiObjectOf(HGDIOBJ handle);
CGdiPen* PenOf(HGDIOBJ handle);
CGdiBrush* BrushOf(HGDIOBJ handle); // system-colour brush values (COLOR_x + 1) resolve too
CGdiFont* FontOf(HGDIOBJ handle);
CGdiBitmap* BitmapOf(HGDIOBJ handle);
CDeviceContext* DcOf(HDC hdc);
HGDIOBJ RegisterGdiObject(std::unique_ptr<CGdiObject> object);
HDC RegisterDc(std::unique_ptr<CDeviceContext> dc);
void UnregisterDc(HDC hdc);

// Bridges to Qt.
inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
HBITMAP CreateBitmapFromImage(const QImage& image); // a copy, as a compatible bitmap
QImage ImageOfBitmap(HBITMAP bitmap);               // a copy of the pixels; null image if invalid
QFont QtFontOf(HFONT font);                         // the default GUI font for null
// Qt's fonts need a QGuiApplication; without one, text is measured with fixed cell sizes
// (kHeadlessCharWidth x kHeadlessCharHeight) and not drawn.
bool FontsAvailable();
constexpr int kHeadlessCharWidth = 6;
constexpr int kHeadlessCharHeight = 13;
HFONT DefaultGuiFont();
// The Windows height of a Qt font (negative pixel height) and back.
QFont QtFontFromLogFont(const LOGFONTA& logFont);

// Icons and cursors: an icon handle names a picture (with transparency); a cursor handle a
// Qt cursor shape or picture.
HICON CreateIconFromImage(const QImage& image, bool cursor = false, int hotX = 0, int hotY = 0);
QImage ImageOfIcon(HICON icon);

// Paint DC bridge: a DC over Qt's painter for one paint event (client origin at offset).
HDC CreatePainterDc(HWND hwnd, QPainter* painter, const QPoint& offset);
