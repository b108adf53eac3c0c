#pragma once
// UDrawingUtils: the framework's shared fonts and brushes and a few drawing operations.
// The GDI objects are made by Initialize, which every getter calls first (so they exist
// from first use, never before the platform's tables), and live until the process ends.
// User-interface thread. RealPoint is the model-coordinate point of the object views.
#include "platform/mfc/CDC.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CWnd.h"
#include "platform/win32/WinTypes.h"

struct RealPoint {
    double x = 0.0;
    double y = 0.0;
};

class UDrawingUtils {
public:
    virtual ~UDrawingUtils() = default;

    // Makes the fonts and brushes; false when they already exist.
    static bool Initialize();
    static bool IsInitialized();
    // The character set of the desktop's device context.
    static unsigned char GetDefaultCharSet();
    // Borrowed; valid until the process ends.
    static CFont* GetFont();
    static CFont* GetCourier18Bold();
    static CBrush& GetBlackBrush();
    static CBrush& GetLightYellowBrush();
    static CBrush& GetLightBlueBrush();
    static CBrush& GetRedBrush();

    // The rectangle with its right and bottom edges inside (grown by one pixel each way).
    static void FillRect(CDC* dc, RECT* rect, COLORREF color);
    static void FillRect(CDC* dc, RECT* rect, CBrush* brush);
    static void FrameRect(CDC* dc, RECT* rect);
    static void FrameRect(CDC* dc, RECT* rect, CBrush* brush);
    static void Line(CDC* dc, POINT& from, POINT& to);
    // The line, then a filled head at to, size long and size wide.
    static void LineWithArrow(CDC* dc, POINT& from, POINT& to, int size);
    // The head's three corners: to, then the corners size back and size / 2 to either side.
    static void GetArrowHead(const POINT& from, const POINT& to, int size, POINT corners[3]);
    // Invalidates the whole client area without erasing.
    static void Refresh(CWnd* window);
    static void TranslatePoint(const RealPoint& from, POINT& to);
    static void TranslatePoint(const POINT& from, RealPoint& to);
    static bool Equal(const RealPoint& a, const RealPoint& b);
    // Blits the whole bitmap centred on (x, y).
    static void DrawBitmap(CDC* dc, CBitmap* bitmap, short x, short y);
};

// Tracing hooks of the library; they do nothing.
void Trace(const char* format, ...);
void DebugTrace(const char* format, ...);
