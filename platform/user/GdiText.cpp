// Fonts, text attributes and text drawing and measuring.
#include <QFontDatabase>
#include <QGuiApplication>
#include <QFontMetrics>
#include <cstring>
#include <strings.h>

#include "platform/user/GdiPainter.h"
#include "platform/user/WindowFunctions.h"

namespace {

// Turns the ANSI text calls into Qt text drawing and measuring. Font handles keep the caller's
// LOGFONTA, and a matching QFont is built from it on first use and cached in the font object,
// while colours and modes are plain fields of the DC's state. The drawing calls decode the bytes
// as UTF-8, take the font and colours from that state and paint through a CDcPainter opened for
// the one call. Without a QGuiApplication no font is touched: measuring falls back to fixed cell
// sizes and drawing paints nothing.
QString TextOf(LPCSTR text, int length)
{
    if (text == nullptr)
        return QString();
    return length < 0 ? QString::fromUtf8(text) : QString::fromUtf8(text, length);
}

// "&x" marks a mnemonic and "&&" is a literal ampersand, unless DT_NOPREFIX.
QString WithoutPrefixes(const QString& text)
{
    // "&File" becomes "File" and "a&&b" becomes "a&b". The character after an ampersand is copied
    // unseen, so the second '&' of a pair is not taken as a new prefix. A lone '&' at the very end
    // is dropped.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            out += text[i];
        } else if (text[i] != '&') {
            out += text[i];
        }
    }
    return out;
}

// A dead DC handle, or a DC with no font selected, is measured with the default GUI font that
// QtFontOf substitutes for null.
QFontMetrics MetricsOf(HDC hdc)
{
    CDeviceContext* dc = DcOf(hdc);
    return QFontMetrics(QtFontOf(dc != nullptr ? dc->state.font : nullptr));
}

} // namespace

namespace {

// The desktop's user-interface font (the application's), or a plain sans-serif face where no
// application says which.
QFont DesktopFont()
{
    // A plain QCoreApplication has no font to ask for, so the cast must find a QGuiApplication
    // before font() is called.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
        return QGuiApplication::font();
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Sans Serif")});
    font.setPixelSize(11);
    return font;
}

// The desktop font's height in pixels (11 where it cannot be told).
double DesktopFontPixels()
{
    // A QFont holds either a pixel or a point size, and the one that was not set reads as -1, so
    // both are tried. Points are converted at 96 dots per inch: 9 points give 12 pixels.
    const QFont font = DesktopFont();
    if (font.pixelSize() > 0)
        return font.pixelSize();
    if (font.pointSizeF() > 0)
        return font.pointSizeF() * 96.0 / 72.0;
    return 11.0;
}

} // namespace

// Maps a LOGFONTA to a QFont in three steps: pick the family, work out the pixel size, then copy
// weight and style. The face name must be null-terminated, which CreateFontIndirectA ensures
// before it stores one.
QFont QtFontFromLogFont(const LOGFONTA& lf)
{
    const char* face = lf.lfFaceName;
    QFont font;
    double uiScale = 1.0;
    // The low two bits of lfPitchAndFamily hold the pitch and the high four the family, so each is
    // masked before comparing. This test comes first: a fixed-pitch request gets the system's
    // fixed font whatever face it names.
    const bool fixed = (lf.lfPitchAndFamily & 0x03) == FIXED_PITCH ||
                       (lf.lfPitchAndFamily & 0xF0) == FF_MODERN ||
                       strcasecmp(face, "Courier New") == 0 || strcasecmp(face, "Courier") == 0;
    if (fixed) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    } else if (face[0] == 0 || strcasecmp(face, "MS Sans Serif") == 0 ||
               strcasecmp(face, "MS Shell Dlg") == 0 || strcasecmp(face, "MS Shell Dlg 2") == 0 ||
               strcasecmp(face, "System") == 0 || strcasecmp(face, "Tahoma") == 0) {
        // The dialog faces map to the desktop's user-interface font; "MS Sans Serif" 8 (11
        // pixels) is that font at its own size, and other sizes keep their proportion to it.
        font = DesktopFont();
        // With a desktop font of 13 pixels the scale is 13/11, so a height of -11 gives 13 pixels
        // and -22 gives 26. The other branches keep a scale of 1 and use the requested height as
        // it is.
        uiScale = DesktopFontPixels() / 11.0;
    } else {
        font = QFont(QString::fromUtf8(face));
        font.setStyleHint((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN ? QFont::Serif
                                                                   : QFont::SansSerif);
    }
    // Negative: character height in pixels; positive: cell height (character + internal leading).
    int pixels = 11;
    // A height of 0 keeps the default of 11. A positive height is reduced to about 85 percent to
    // take off the leading: 16 gives 14.1, cut to 14.
    if (lf.lfHeight < 0)
        pixels = -lf.lfHeight;
    else if (lf.lfHeight > 0)
        pixels = std::max(1, static_cast<int>(lf.lfHeight * 0.85 + 0.5));
    // Qt accepts only pixel sizes above zero, hence the lower bound of 1; adding 0.5 before the
    // cast rounds to the nearest pixel.
    font.setPixelSize(std::max(1, static_cast<int>(pixels * uiScale + 0.5)));
    // A weight of 0 means no preference, so the chosen font keeps its own. Other values are
    // brought into 100 to 900 before the cast.
    if (lf.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight, 100, 900)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    // GDI's default quality draws text without smoothing; only an antialiased font asks for it.
    font.setStyleStrategy(lf.lfQuality == ANTIALIASED_QUALITY || lf.lfQuality == 5
                              ? QFont::PreferAntialias
                              : QFont::NoAntialias);
    return font;
}

// Asked anew on each call, so the answer changes as soon as the application object exists.
bool FontsAvailable()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Returns the cached QFont of a handle, building it on the first call. A null handle stands for
// the default GUI font.
QFont QtFontOf(HFONT handle)
{
    CGdiFont* font = FontOf(handle != nullptr ? handle : DefaultGuiFont());
    // Leaving here before hasFont is set matters: a font handle created before the application
    // starts gets its real QFont on a later call instead of keeping an empty one.
    if (font == nullptr || !FontsAvailable())
        return QFont();
    // The mutex covers both the test and the fill, so two threads cannot build the same font at
    // once.
    std::lock_guard lock(GdiMutex());
    if (!font->hasFont) {
        font->font = QtFontFromLogFont(font->logFont);
        font->hasFont = true;
    }
    return font->font;
}

// Stores a copy of the description and makes no QFont yet, so it works before a QGuiApplication
// exists. The caller's structure is not needed afterwards.
HFONT CreateFontIndirectA(const LOGFONTA* lf)
{
    if (lf == nullptr)
        return nullptr;
    auto font = std::make_unique<CGdiFont>();
    font->logFont = *lf;
    // The caller may have filled all LF_FACESIZE bytes. The forced terminator keeps the later
    // strcasecmp, strlen and fromUtf8 calls inside the array.
    font->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(RegisterGdiObject(std::move(font)));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face)
{
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // The structure starts zeroed and at most LF_FACESIZE - 1 bytes are copied, so a long name is
    // cut and still terminated. A null face leaves the name empty, which selects the desktop font
    // unless a fixed pitch is asked for.
    if (face != nullptr)
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

// Defines a setter and getter pair over one field of CDcState. The setter returns the previous
// value so that a caller can restore it; both return the failure value when the DC handle is not
// live.
#define KT_DC_ATTRIBUTE(Setter, Getter, Type, field, failure)                                      \
    Type Setter(HDC hdc, Type value)                                                               \
    {                                                                                              \
        CDeviceContext* dc = DcOf(hdc);                                                            \
        if (dc == nullptr)                                                                         \
            return failure;                                                                        \
        const Type old = dc->state.field;                                                          \
        dc->state.field = value;                                                                   \
        return old;                                                                                \
    }                                                                                              \
    Type Getter(HDC hdc)                                                                           \
    {                                                                                              \
        CDeviceContext* dc = DcOf(hdc);                                                            \
        return dc != nullptr ? dc->state.field : failure;                                          \
    }
// The failure value must differ from real settings. 0 is black and so a valid colour, which is why
// the colours use CLR_INVALID; for the background mode 0 is neither OPAQUE nor TRANSPARENT.
KT_DC_ATTRIBUTE(SetTextColor, GetTextColor, COLORREF, textColor, CLR_INVALID)
KT_DC_ATTRIBUTE(SetBkColor, GetBkColor, COLORREF, bkColor, CLR_INVALID)
KT_DC_ATTRIBUTE(SetBkMode, GetBkMode, int, bkMode, 0)
#undef KT_DC_ATTRIBUTE

int SetROP2(HDC hdc, int mode)
{
    // The mode is only recorded here; CDcPainter::ApplyRop2 is what brings it to a painter. The
    // raster operation codes start at 1, so a result of 0 can only mean a bad DC.
    CDeviceContext* dc = DcOf(hdc);
    if (dc == nullptr)
        return 0;
    const int old = dc->state.rop2;
    dc->state.rop2 = mode;
    return old;
}

// The requested mode is ignored and not stored: a live DC reports COLORONCOLOR as its previous
// mode whatever was set before.
int SetStretchBltMode(HDC hdc, int) { return DcOf(hdc) != nullptr ? COLORONCOLOR : 0; }

COLORREF SetDCBrushColor(HDC hdc, COLORREF color)
{
    CDeviceContext* dc = DcOf(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    // This colour is separate from any brush object, so setting it leaves the selected brush
    // handle as it is.
    const COLORREF old = dc->state.dcBrushColor;
    dc->state.dcBrushColor = color;
    return old;
}

COLORREF SetDCPenColor(HDC hdc, COLORREF color)
{
    CDeviceContext* dc = DcOf(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    // Kept per DC, so the shared DC_PEN can have a different colour in each one; CDcPainter::Pen
    // picks it up.
    const COLORREF old = dc->state.dcPenColor;
    dc->state.dcPenColor = color;
    return old;
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length)
{
    // With no fonts the call still succeeds on a live DC, so callers that check the result carry
    // on although nothing is painted.
    if (!FontsAvailable())
        return DcOf(hdc) != nullptr ? TRUE : FALSE;
    CDcPainter p(hdc);
    if (!p.Ok())
        return FALSE;
    const QString s = TextOf(text, length);
    const QFont font = p.Font();
    const QFontMetrics metrics(font);
    QPainter& painter = p.Painter();
    // The background has to be filled before the text or it would cover it. It spans the advance
    // width and one line height, not the tight bounds of the glyphs.
    if (p.Dc().state.bkMode == OPAQUE)
        painter.fillRect(QRect(x, y, metrics.horizontalAdvance(s), metrics.height()),
                         ToQColor(p.Dc().state.bkColor));
    painter.setFont(font);
    painter.setPen(ToQColor(p.Dc().state.textColor));
    // y is the top of the text, while Qt's point form of drawText wants the baseline. With y = 10
    // and an ascent of 12 the baseline is at 22.
    painter.drawText(QPoint(x, y + metrics.ascent()), s);
    return TRUE;
}

// Measures or draws text in a rectangle and returns its height, or 0 on failure. The DT_ flags are
// translated to Qt's, the text is shortened and measured, and only then, unless DT_CALCRECT is
// set, is a painter opened.
int DrawTextA(HDC hdc, LPCSTR text, int length, RECT* rect, UINT format)
{
    if (rect == nullptr || DcOf(hdc) == nullptr)
        return 0;
    QString s = TextOf(text, length);
    if ((format & DT_NOPREFIX) == 0)
        s = WithoutPrefixes(s);
    if (!FontsAvailable()) {
        // Counts the characters left after prefixes are removed: "&Open" is 4 characters, so 24
        // wide and 13 high. Line breaks and wrapping are not considered here.
        const int width = static_cast<int>(s.size()) * kHeadlessCharWidth;
        if ((format & DT_CALCRECT) != 0) {
            rect->right = rect->left + width;
            rect->bottom = rect->top + kHeadlessCharHeight;
        }
        return kHeadlessCharHeight;
    }
    const bool single = (format & DT_SINGLELINE) != 0;
    int flags = 0;
    // If both are given, DT_CENTER wins over DT_RIGHT, and likewise DT_VCENTER over DT_BOTTOM
    // below. Vertical placement counts only together with DT_SINGLELINE; multi-line text starts at
    // the top.
    flags |= (format & DT_CENTER) != 0  ? Qt::AlignHCenter
             : (format & DT_RIGHT) != 0 ? Qt::AlignRight
                                        : Qt::AlignLeft;
    if (single)
        flags |= (format & DT_VCENTER) != 0  ? Qt::AlignVCenter
                 : (format & DT_BOTTOM) != 0 ? Qt::AlignBottom
                                             : Qt::AlignTop;
    else
        flags |= Qt::AlignTop;
    if (single)
        flags |= Qt::TextSingleLine;
    else if ((format & DT_WORDBREAK) != 0)
        flags |= Qt::TextWordWrap;
    if ((format & DT_EXPANDTABS) != 0)
        flags |= Qt::TextExpandTabs;
    CDeviceContext* dc = DcOf(hdc);
    const QFont font = QtFontOf(dc->state.font);
    const QFontMetrics metrics(font);
    const QRect area(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    // Shortening comes before measuring, so the sizes below are those of the shortened text. A
    // path loses its middle, which keeps the file name at the end visible; the other two styles
    // cut at the right.
    if ((format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) != 0 && single)
        s = metrics.elidedText(
            s, (format & DT_PATH_ELLIPSIS) != 0 ? Qt::ElideMiddle : Qt::ElideRight, area.width());
    // Text that must not wrap is measured in a box of 1 << 20 pixels, wide enough to impose no
    // limit. The minimum of 1 keeps an empty or inverted rectangle from giving a width of zero or
    // less.
    const int wrapWidth =
        (format & DT_WORDBREAK) != 0 && !single ? std::max(1, area.width()) : 1 << 20;
    // Only the size of this result is used, so the alignment flags are replaced by left and top.
    const QRect needed = metrics.boundingRect(
        QRect(area.left(), area.top(), wrapWidth, 1 << 20),
        (flags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom)) |
            Qt::AlignLeft | Qt::AlignTop,
        s);
    // Empty text still counts as one line high, though DT_CALCRECT gives it a width of 0.
    const int height = s.isEmpty() ? metrics.height() : needed.height();
    // Measuring changes only the right and bottom edges and returns before a CDcPainter exists, so
    // the DC's surface is not touched.
    if ((format & DT_CALCRECT) != 0) {
        // One line is as wide as GetTextExtentPoint32 measures it (the bounding rectangle
        // rounds fractional advances up on its own).
        const int width = single ? metrics.horizontalAdvance(s) : needed.width();
        rect->right = rect->left + (s.isEmpty() ? 0 : width);
        rect->bottom = rect->top + height;
        return height;
    }
    CDcPainter p(hdc);
    if (!p.Ok())
        return 0;
    QPainter& painter = p.Painter();
    // Intersecting narrows the clip the painter already has; replacing it would let text escape
    // the DC's own clip.
    if ((format & DT_NOCLIP) == 0)
        painter.setClipRect(area, Qt::IntersectClip);
    // Where the text lands, for the opaque background and the result.
    QRect placed = metrics.boundingRect(area, flags, s);
    if (dc->state.bkMode == OPAQUE)
        painter.fillRect(placed, ToQColor(dc->state.bkColor));
    painter.setFont(font);
    painter.setPen(ToQColor(dc->state.textColor));
    painter.drawText(area, flags, s);
    // For these alignments the result runs from the top of the rectangle to the bottom of the
    // text. QRect::bottom() is the last row inside, hence the + 1: top 10, height 20 and a centred
    // line of 14 put the text on rows 13 to 26, giving 17.
    if (single && (format & (DT_VCENTER | DT_BOTTOM)) != 0)
        return placed.bottom() + 1 - area.top();
    return height;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, SIZE* size)
{
    if (size == nullptr || DcOf(hdc) == nullptr)
        return FALSE;
    if (!FontsAvailable()) {
        // The length is taken after decoding, so a two-byte UTF-8 letter such as "é" counts as one
        // cell of 6 pixels, not two.
        size->cx = static_cast<LONG>(TextOf(text, length).size()) * kHeadlessCharWidth;
        size->cy = kHeadlessCharHeight;
        return TRUE;
    }
    const QFontMetrics metrics = MetricsOf(hdc);
    // The same advance width that DrawTextA reports for a single line with DT_CALCRECT, so the two
    // agree when given the same characters.
    size->cx = metrics.horizontalAdvance(TextOf(text, length));
    size->cy = metrics.height();
    return TRUE;
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* tm)
{
    CDeviceContext* dc = DcOf(hdc);
    if (tm == nullptr || dc == nullptr)
        return FALSE;
    if (!FontsAvailable()) {
        *tm = TEXTMETRICA{};
        tm->tmHeight = kHeadlessCharHeight;
        // Ascent and descent must add up to the height: 10 + 3 = 13.
        tm->tmAscent = kHeadlessCharHeight - 3;
        tm->tmDescent = 3;
        tm->tmAveCharWidth = kHeadlessCharWidth;
        tm->tmMaxCharWidth = 2 * kHeadlessCharWidth;
        tm->tmWeight = FW_NORMAL;
        return TRUE;
    }
    const QFont font = QtFontOf(dc->state.font);
    const QFontMetrics metrics(font);
    *tm = TEXTMETRICA{};
    tm->tmHeight = metrics.height();
    tm->tmAscent = metrics.ascent();
    tm->tmDescent = metrics.descent();
    // Fonts made by QtFontFromLogFont carry a pixel size, so the difference is the part of the
    // line beyond the character height: a line of 14 with an 11 pixel font gives 3. Negative
    // results become 0, as does a negative leading below.
    tm->tmInternalLeading = std::max(0, metrics.height() - font.pixelSize());
    tm->tmExternalLeading = std::max(0, metrics.leading());
    tm->tmAveCharWidth = metrics.averageCharWidth();
    tm->tmMaxCharWidth = metrics.maxWidth();
    tm->tmWeight = font.weight();
    // The same 96 dots per inch that DesktopFontPixels uses to convert points.
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmItalic = font.italic() ? 1 : 0;
    tm->tmUnderlined = font.underline() ? 1 : 0;
    tm->tmStruckOut = font.strikeOut() ? 1 : 0;
    tm->tmPitchAndFamily = font.fixedPitch() ? 0 : 1; // the bit set means variable pitch
    // A DC without a selected font keeps the zero from the cleared structure, which is
    // ANSI_CHARSET. DEFAULT_CHARSET is a request and not an actual character set, so it is
    // reported as ANSI_CHARSET too.
    if (CGdiFont* f = FontOf(dc->state.font))
        tm->tmCharSet =
            f->logFont.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : f->logFont.lfCharSet;
    return TRUE;
}

int GetTextCharset(HDC hdc)
{
    CDeviceContext* dc = DcOf(hdc);
    if (dc == nullptr)
        return DEFAULT_CHARSET;
    CGdiFont* font = FontOf(dc->state.font);
    // Follows the same rule as GetTextMetricsA, so both name the same character set for a DC.
    if (font == nullptr || font->logFont.lfCharSet == DEFAULT_CHARSET)
        return ANSI_CHARSET;
    return font->logFont.lfCharSet;
}

int GetTextFaceA(HDC hdc, int size, LPSTR face)
{
    CDeviceContext* dc = DcOf(hdc);
    // The handle is looked up without the default font as a fallback, so a DC with no font
    // selected returns 0. The name given is the one the font was created with, not the family Qt
    // chose.
    CGdiFont* font = dc != nullptr ? FontOf(dc->state.font) : nullptr;
    if (font == nullptr)
        return 0;
    const int n = static_cast<int>(std::strlen(font->logFont.lfFaceName));
    // Without a buffer the result is the size needed, terminator included: 7 for "Tahoma".
    if (face == nullptr || size <= 0)
        return n + 1;
    // One byte is kept for the terminator. With size 4, "Tahoma" is copied as "Tah" and the result
    // is 3, which leaves the terminator out.
    const int copied = std::min(n, size - 1);
    std::memcpy(face, font->logFont.lfFaceName, copied);
    face[copied] = 0;
    return copied;
}
