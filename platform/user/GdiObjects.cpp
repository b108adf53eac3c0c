// GDI objects: the handle registry, stock objects, pens, brushes, fonts, bitmaps, DIB
// sections, selection and deletion.
#include "platform/user/GdiObjects.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "platform/user/DibPixels16.h"

namespace {

// Handles in this module are the addresses of the objects themselves, so these two sets decide
// whether a value passed in as a handle is live. Objects enter through RegisterGdiObject and leave
// through DestroyObjectLocked; DCs enter through RegisterDc and leave through UnregisterDc.
// Lookups test membership by pointer value and only then cast, so a stale or foreign value yields
// null without being dereferenced.
struct Registry {
    std::unordered_set<const void*> objects; // with GdiMutex()
    std::unordered_set<const void*> dcs;     // with GdiMutex()
};

Registry& GetRegistry()
{
    // Allocated once and never freed, so the registry stays usable while other static objects are
    // being destroyed at exit.
    static auto* registry = new Registry;
    return *registry;
}

// Sets the flag before registration, so the object is never findable as an ordinary one. The flag
// makes Deselect skip its reference count and makes DeleteObject report success without destroying
// it.
HGDIOBJ MakeStock(std::unique_ptr<CGdiObject> object)
{
    object->stock = true;
    return RegisterGdiObject(std::move(object));
}

HGDIOBJ StockPen(int style, COLORREF color)
{
    auto pen = std::make_unique<CGdiPen>();
    pen->style = style;
    pen->color = color;
    return MakeStock(std::move(pen));
}

HGDIOBJ StockBrush(UINT style, COLORREF color)
{
    auto brush = std::make_unique<CGdiBrush>();
    brush->style = style;
    brush->color = color;
    return MakeStock(std::move(brush));
}

HGDIOBJ StockFont(const char* face, LONG height, BYTE pitch)
{
    auto font = std::make_unique<CGdiFont>();
    font->logFont.lfHeight = height;
    font->logFont.lfWeight = FW_NORMAL;
    font->logFont.lfCharSet = ANSI_CHARSET;
    font->logFont.lfPitchAndFamily = pitch;
    // Copies at most LF_FACESIZE - 1 characters, so the last byte of lfFaceName is left alone for
    // the terminator.
    std::strncpy(font->logFont.lfFaceName, face, LF_FACESIZE - 1);
    return MakeStock(std::move(font));
}

// Slots are indexed directly by the stock constants, 0 to 19. Slots that Stock() doesn't fill stay
// null.
struct StockTable {
    HGDIOBJ objects[20]{};
    // Kept outside the array because it has no stock index: GetStockObject can't return it, and a
    // program sees it only as the bitmap a new memory DC starts with.
    HGDIOBJ monoBitmap = nullptr;
};

StockTable& Stock()
{
    // The lambda runs once, on first use, and registers each object like any other. The table is
    // never freed, so these handles stay valid for the whole process.
    static StockTable* table = [] {
        auto* t = new StockTable;
        t->objects[WHITE_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
        t->objects[LTGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(192, 192, 192));
        t->objects[GRAY_BRUSH] = StockBrush(BS_SOLID, RGB(128, 128, 128));
        t->objects[DKGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(64, 64, 64));
        t->objects[BLACK_BRUSH] = StockBrush(BS_SOLID, RGB(0, 0, 0));
        t->objects[NULL_BRUSH] = StockBrush(BS_NULL, 0);
        t->objects[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
        t->objects[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
        t->objects[NULL_PEN] = StockPen(PS_NULL, 0);
        t->objects[OEM_FIXED_FONT] = StockFont("Courier", -12, FIXED_PITCH | FF_MODERN);
        t->objects[ANSI_FIXED_FONT] = StockFont("Courier", -12, FIXED_PITCH | FF_MODERN);
        t->objects[ANSI_VAR_FONT] = StockFont("MS Sans Serif", -11, VARIABLE_PITCH | FF_SWISS);
        t->objects[SYSTEM_FONT] = StockFont("System", -13, VARIABLE_PITCH | FF_SWISS);
        t->objects[DEVICE_DEFAULT_FONT] = StockFont("System", -13, VARIABLE_PITCH | FF_SWISS);
        t->objects[SYSTEM_FIXED_FONT] = StockFont("Courier", -13, FIXED_PITCH | FF_MODERN);
        t->objects[DEFAULT_GUI_FONT] = StockFont("MS Shell Dlg", -11, VARIABLE_PITCH | FF_SWISS);
        t->objects[DC_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
        t->objects[DC_PEN] = StockPen(PS_SOLID, 0);
        auto mono = std::make_unique<CGdiBitmap>();
        mono->image = QImage(1, 1, QImage::Format_RGB32);
        mono->image.fill(Qt::black);
        mono->monochrome = true;
        mono->bitsPerPixel = 1;
        t->monoBitmap = MakeStock(std::move(mono));
        return t;
    }();
    return *table;
}

void Deselect(HGDIOBJ handle);

// Bytes per DIB row, rounded up to a multiple of 4. For width 5 at 24 bpp: 120 bits + 31 = 151,
// 151 / 32 = 4, times 4 = 16 bytes, of which 15 hold pixels. The size_t cast widens the product
// before it is multiplied.
size_t DibStride(int width, int bpp) { return ((static_cast<size_t>(width) * bpp + 31) / 32) * 4; }

// Counts the zero bits below the lowest set bit of a channel mask: 0x00FF0000 gives 16, 0x000000FF
// gives 0. The test for zero ends the loop for an empty mask, which would otherwise shift forever.
int MaskShift(DWORD mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace

// Recursive because the locks nest: DeleteObject and SelectObject hold it while calling
// GdiObjectOf, which takes it again. A plain mutex would deadlock there.
std::recursive_mutex& GdiMutex()
{
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}

// Pairs with the calloc in CreateDIBSection. The bitmap owns the pixel buffer, so the pointer
// handed to the program dies with it.
CGdiBitmap::~CGdiBitmap() { std::free(bits); }

// A DIB section has two copies of its pixels: the buffer the program writes through its pointer,
// and the QImage. This copies buffer to image and must run before the image is read, or direct
// writes are missed. Other bitmaps have only the image, so it returns at once for them.
void CGdiBitmap::LoadFromBits()
{
    if (!dib || bits == nullptr)
        return;
    const int w = image.width();
    const int h = image.height();
    const bool bottomUp = header.biHeight > 0;
    const bool fields = header.biCompression == BI_BITFIELDS && bitsPerPixel == 32;
    for (int y = 0; y < h; ++y) {
        // A positive biHeight means the first row in memory is the bottom one. With h = 4, image
        // row 0 then comes from buffer row 3; with a negative biHeight it comes from row 0.
        const BYTE* row = bits + stride * static_cast<size_t>(bottomUp ? h - 1 - y : y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (bitsPerPixel == 24) {
                const BYTE* p = row + 3 * x;
                // DIB bytes are ordered blue, green, red, hence the reversed indices.
                out[x] = qRgb(p[2], p[1], p[0]);
            } else if (bitsPerPixel == 16) {
                WORD v;
                std::memcpy(&v, row + 2 * x, 2);
                out[x] = dib16::ToRgb(v, masks);
            } else if (fields) {
                DWORD v;
                std::memcpy(&v, row + 4 * x, 4);
                // Each channel is isolated and shifted down to bit 0. With a red mask of
                // 0x00FF0000, pixel 0x00112233 gives 0x00110000 >> 16 = 0x11.
                out[x] = qRgb((v & masks[0]) >> MaskShift(masks[0]),
                              (v & masks[1]) >> MaskShift(masks[1]),
                              (v & masks[2]) >> MaskShift(masks[2]));
            } else {
                const BYTE* p = row + 4 * x;
                out[x] = qRgb(p[2], p[1], p[0]);
            }
        }
    }
}

// The reverse of LoadFromBits: it rewrites the whole buffer from the image, using the same row
// order and pixel layout. It must run after the image is changed, otherwise the next LoadFromBits
// replaces the change with the old buffer contents.
void CGdiBitmap::StoreToBits()
{
    if (!dib || bits == nullptr)
        return;
    const int w = image.width();
    const int h = image.height();
    const bool bottomUp = header.biHeight > 0;
    const bool fields = header.biCompression == BI_BITFIELDS && bitsPerPixel == 32;
    for (int y = 0; y < h; ++y) {
        BYTE* row = bits + stride * static_cast<size_t>(bottomUp ? h - 1 - y : y);
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = in[x];
            if (bitsPerPixel == 24) {
                BYTE* p = row + 3 * x;
                p[0] = static_cast<BYTE>(qBlue(c));
                p[1] = static_cast<BYTE>(qGreen(c));
                p[2] = static_cast<BYTE>(qRed(c));
            } else if (bitsPerPixel == 16) {
                const WORD v = dib16::FromRgb(c, masks);
                std::memcpy(row + 2 * x, &v, 2);
            } else if (fields) {
                // Shifts each channel up to its mask, then cuts it to the mask so that it can't
                // spill into a neighbour. Bits outside the three masks end up zero.
                const DWORD v =
                    ((static_cast<DWORD>(qRed(c)) << MaskShift(masks[0])) & masks[0]) |
                    ((static_cast<DWORD>(qGreen(c)) << MaskShift(masks[1])) & masks[1]) |
                    ((static_cast<DWORD>(qBlue(c)) << MaskShift(masks[2])) & masks[2]);
                std::memcpy(row + 4 * x, &v, 4);
            } else {
                BYTE* p = row + 4 * x;
                p[0] = static_cast<BYTE>(qBlue(c));
                p[1] = static_cast<BYTE>(qGreen(c));
                p[2] = static_cast<BYTE>(qRed(c));
                p[3] = 0;
            }
        }
    }
}

CDeviceContext::~CDeviceContext() = default;

// Takes ownership away from the unique_ptr: from here on the object lives until
// DestroyObjectLocked deletes it. The returned handle is the CGdiObject pointer itself, which is
// why lookups can cast it straight back.
HGDIOBJ RegisterGdiObject(std::unique_ptr<CGdiObject> object)
{
    std::lock_guard lock(GdiMutex());
    CGdiObject* raw = object.release();
    GetRegistry().objects.insert(raw);
    return raw;
}

HDC RegisterDc(std::unique_ptr<CDeviceContext> dc)
{
    std::lock_guard lock(GdiMutex());
    CDeviceContext* raw = dc.release();
    GetRegistry().dcs.insert(raw);
    // New DCs hold the stock defaults.
    raw->state.pen = static_cast<HPEN>(Stock().objects[BLACK_PEN]);
    // Assigned without raising selectedCount. That stays balanced because Deselect ignores stock
    // objects when these are later replaced or the DC goes away.
    raw->state.brush = static_cast<HBRUSH>(Stock().objects[WHITE_BRUSH]);
    raw->state.font = static_cast<HFONT>(Stock().objects[SYSTEM_FONT]);
    if (raw->kind == EDcKind::Memory)
        raw->state.bitmap = static_cast<HBITMAP>(Stock().monoBitmap);
    return reinterpret_cast<HDC>(raw);
}

// Releases every object the DC refers to, in its current state and in each saved one. An object
// that appears in several states is listed several times and loses one count for each. Deselect
// may destroy objects whose deletion was waiting on this DC, so the handles are gathered first,
// under the lock.
void UnregisterDc(HDC hdc)
{
    CDeviceContext* dc = DcOf(hdc);
    if (dc == nullptr)
        return;
    std::lock_guard lock(GdiMutex());
    std::vector<HGDIOBJ> held{dc->state.pen, dc->state.brush, dc->state.font, dc->state.bitmap};
    for (const CDcState& s : dc->saved) {
        held.insert(held.end(), {s.pen, s.brush, s.font, s.bitmap});
    }
    GetRegistry().dcs.erase(dc);
    // Empty slots are harmless here, since Deselect returns early on a null handle.
    for (HGDIOBJ h : held)
        Deselect(h);
    delete dc;
}

// Turns a handle into an object, or null if it isn't registered. The lock covers only the lookup;
// SelectObject and DeleteObject hold the mutex around the call as well, so the object can't be
// deleted while they work on it.
CGdiObject* GdiObjectOf(HGDIOBJ handle)
{
    if (handle == nullptr)
        return nullptr;
    const auto value = reinterpret_cast<uintptr_t>(handle);
    // Small values are tested before the registry because they are colour numbers, not addresses.
    // BrushOf handles 1 to 64 itself, so the two functions don't call each other endlessly.
    if (value <= 64)
        return BrushOf(handle); // (HBRUSH)(COLOR_x + 1)
    std::lock_guard lock(GdiMutex());
    return GetRegistry().objects.count(handle) != 0 ? static_cast<CGdiObject*>(handle) : nullptr;
}

// Returns null for a handle of another kind, so the downcast happens only once Type() has
// confirmed the class. A system-colour value resolves to a brush and therefore gives null here.
CGdiPen* PenOf(HGDIOBJ handle)
{
    CGdiObject* object = GdiObjectOf(handle);
    return object != nullptr && object->Type() == OBJ_PEN ? static_cast<CGdiPen*>(object) : nullptr;
}

CGdiBrush* BrushOf(HGDIOBJ handle)
{
    const auto value = reinterpret_cast<uintptr_t>(handle);
    // The value is one more than the colour index, so that index 0 doesn't collide with a null
    // handle: (HBRUSH)(COLOR_WINDOW + 1) is 6 and asks GetSysColorBrush for 5.
    if (value >= 1 && value <= 64)
        return static_cast<CGdiBrush*>(static_cast<CGdiObject*>(
            static_cast<void*>(GetSysColorBrush(static_cast<int>(value) - 1))));
    CGdiObject* object = GdiObjectOf(handle);
    return object != nullptr && object->Type() == OBJ_BRUSH ? static_cast<CGdiBrush*>(object)
                                                            : nullptr;
}

CGdiFont* FontOf(HGDIOBJ handle)
{
    CGdiObject* object = GdiObjectOf(handle);
    return object != nullptr && object->Type() == OBJ_FONT ? static_cast<CGdiFont*>(object)
                                                           : nullptr;
}

CGdiBitmap* BitmapOf(HGDIOBJ handle)
{
    CGdiObject* object = GdiObjectOf(handle);
    return object != nullptr && object->Type() == OBJ_BITMAP ? static_cast<CGdiBitmap*>(object)
                                                             : nullptr;
}

// DCs have a set of their own, so an object handle passed as an HDC isn't found and gives null,
// and the reverse holds for GdiObjectOf.
CDeviceContext* DcOf(HDC hdc)
{
    if (hdc == nullptr)
        return nullptr;
    std::lock_guard lock(GdiMutex());
    return GetRegistry().dcs.count(hdc) != 0 ? reinterpret_cast<CDeviceContext*>(hdc) : nullptr;
}

namespace {

// Remembers objects that DeleteObject was asked to remove while a DC still used them. Deselect
// looks here when the count reaches zero and finishes the deletion.
struct PendingDeletes {
    std::unordered_set<const void*> handles; // with GdiMutex(): deleted while selected
};
PendingDeletes& Pending()
{
    static auto* pending = new PendingDeletes;
    return *pending;
}

// The caller must hold GdiMutex. The address is removed from both sets before the delete; if it
// stayed in the pending set, a later object allocated at the same address would be destroyed at
// its first deselection.
void DestroyObjectLocked(CGdiObject* object)
{
    GetRegistry().objects.erase(object);
    Pending().handles.erase(object);
    delete object;
}

// Drops one selection and completes a postponed deletion when it was the last. It takes no lock
// for the count itself, so callers must hold GdiMutex, as UnregisterDc and SelectObject do. After
// it returns, the object may be gone.
void Deselect(HGDIOBJ handle)
{
    CGdiObject* object = GdiObjectOf(handle);
    if (object == nullptr || object->stock)
        return;
    // The count is held at zero, so a surplus release can't leave it negative and make a later
    // selection look unselected.
    if (--object->selectedCount <= 0) {
        object->selectedCount = 0;
        if (Pending().handles.count(object) != 0)
            DestroyObjectLocked(object);
    }
}

} // namespace

HGDIOBJ GetStockObject(int index)
{
    // Index 9 and the palette have no entry in the table. The range check keeps the index inside
    // the 20 slots.
    if (index < 0 || index >= 20 || index == 9 || index == DEFAULT_PALETTE)
        return nullptr;
    return Stock().objects[index];
}

HFONT DefaultGuiFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// Returns TRUE in three cases: the object is destroyed, it is stock and stays, or it is still
// selected and is queued. In the queued case the handle remains registered and usable until its
// last deselection. Only an unknown handle gives FALSE.
BOOL DeleteObject(HGDIOBJ handle)
{
    std::lock_guard lock(GdiMutex());
    CGdiObject* object = GdiObjectOf(handle);
    if (object == nullptr)
        return FALSE;
    if (object->stock)
        return TRUE;
    if (object->selectedCount > 0) {
        // Still selected somewhere: it goes when the last DC lets it go.
        Pending().handles.insert(object);
        return TRUE;
    }
    DestroyObjectLocked(object);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ handle)
{
    // DCs are looked up first because they aren't in the object set; without this, a DC handle
    // would report 0.
    if (CDeviceContext* dc = DcOf(static_cast<HDC>(handle)))
        return dc->kind == EDcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    CGdiObject* object = GdiObjectOf(handle);
    return object != nullptr ? object->Type() : 0;
}

// Puts the object into the DC slot for its type and returns what was there, so the caller can
// restore it later. It returns null, leaving the DC unchanged, if either handle is unknown, the
// type has no slot, or a bitmap isn't allowed in this DC.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle)
{
    std::lock_guard lock(GdiMutex());
    CDeviceContext* dc = DcOf(hdc);
    CGdiObject* object = GdiObjectOf(handle);
    if (dc == nullptr || object == nullptr)
        return nullptr;
    HGDIOBJ* slot = nullptr;
    switch (object->Type()) {
    case OBJ_PEN:
        slot = reinterpret_cast<HGDIOBJ*>(&dc->state.pen);
        break;
    case OBJ_BRUSH:
        slot = reinterpret_cast<HGDIOBJ*>(&dc->state.brush);
        break;
    case OBJ_FONT:
        slot = reinterpret_cast<HGDIOBJ*>(&dc->state.font);
        break;
    case OBJ_BITMAP:
        if (dc->kind != EDcKind::Memory)
            return nullptr;
        // A bitmap lives in one memory DC at a time.
        if (object->selectedCount > 0 && !object->stock && dc->state.bitmap != handle)
            return nullptr;
        slot = reinterpret_cast<HGDIOBJ*>(&dc->state.bitmap);
        break;
    default:
        return nullptr;
    }
    // System-colour brush values resolve to their stock brush.
    HGDIOBJ stored = object;
    HGDIOBJ previous = *slot;
    // Leaves the count alone when nothing changes. Counting again would leave one selection that
    // is never released, so a deleted object would never be freed.
    if (previous == stored)
        return previous;
    ++object->selectedCount;
    *slot = stored;
    // Comes after the slot has been overwritten, because this call may destroy the previous object
    // if its deletion was pending. The returned handle then no longer resolves.
    Deselect(previous);
    return previous;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    CDeviceContext* dc = DcOf(hdc);
    if (dc == nullptr)
        return nullptr;
    switch (type) {
    case OBJ_PEN:
        return dc->state.pen;
    case OBJ_BRUSH:
        return dc->state.brush;
    case OBJ_FONT:
        return dc->state.font;
    case OBJ_BITMAP:
        return dc->state.bitmap;
    default:
        return nullptr;
    }
}

// With a null out pointer it returns the size needed; otherwise it returns the number of bytes
// written, or 0 for an unknown handle. Bitmaps need room for a full structure, while the other
// types copy the leading part that fits.
int GetObjectA(HGDIOBJ handle, int size, LPVOID out)
{
    CGdiObject* object = GdiObjectOf(handle);
    if (object == nullptr)
        return 0;
    switch (object->Type()) {
    case OBJ_BITMAP: {
        auto* bitmap = static_cast<CGdiBitmap*>(object);
        // Row bytes are the DIB stride for a section, and are rounded up to 2 bytes for others: 10
        // pixels at 1 bpp give (10 + 15) / 16 = 1, times 2 = 2 bytes. The pixel pointer is exposed
        // only for sections, as other bitmaps have no buffer.
        BITMAP bm{0,
                  bitmap->image.width(),
                  bitmap->image.height(),
                  static_cast<LONG>(
                      bitmap->dib ? bitmap->stride
                                  : ((bitmap->image.width() * bitmap->bitsPerPixel + 15) / 16) * 2),
                  1,
                  static_cast<WORD>(bitmap->bitsPerPixel),
                  bitmap->dib ? bitmap->bits : nullptr};
        if (out == nullptr)
            return bitmap->dib ? static_cast<int>(sizeof(DIBSECTION))
                               : static_cast<int>(sizeof(BITMAP));
        // A section gives the larger structure only if the caller has room for it. With a size
        // between the two, the code falls through and fills just the BITMAP part.
        if (size >= static_cast<int>(sizeof(DIBSECTION)) && bitmap->dib) {
            DIBSECTION ds{};
            ds.dsBm = bm;
            ds.dsBmih = bitmap->header;
            std::memcpy(ds.dsBitfields, bitmap->masks, sizeof(ds.dsBitfields));
            std::memcpy(out, &ds, sizeof(ds));
            return sizeof(DIBSECTION);
        }
        if (size < static_cast<int>(sizeof(BITMAP)))
            return 0;
        std::memcpy(out, &bm, sizeof(bm));
        return sizeof(BITMAP);
    }
    case OBJ_FONT: {
        if (out == nullptr)
            return sizeof(LOGFONTA);
        const int n = std::min<int>(size, sizeof(LOGFONTA));
        std::memcpy(out, &static_cast<CGdiFont*>(object)->logFont, n);
        return n;
    }
    case OBJ_PEN: {
        auto* pen = static_cast<CGdiPen*>(object);
        // LOGPEN stores the width as a POINT, of which only x is used.
        LOGPEN lp{static_cast<UINT>(pen->style), {pen->width, 0}, pen->color};
        if (out == nullptr)
            return sizeof(LOGPEN);
        const int n = std::min<int>(size, sizeof(LOGPEN));
        std::memcpy(out, &lp, n);
        return n;
    }
    case OBJ_BRUSH: {
        auto* brush = static_cast<CGdiBrush*>(object);
        LOGBRUSH lb{brush->style, brush->color, static_cast<ULONG_PTR>(brush->hatch)};
        if (out == nullptr)
            return sizeof(LOGBRUSH);
        const int n = std::min<int>(size, sizeof(LOGBRUSH));
        std::memcpy(out, &lb, n);
        return n;
    }
    default:
        return 0;
    }
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    auto pen = std::make_unique<CGdiPen>();
    pen->style = style;
    pen->width = width;
    pen->color = color;
    return static_cast<HPEN>(RegisterGdiObject(std::move(pen)));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto brush = std::make_unique<CGdiBrush>();
    brush->color = color;
    return static_cast<HBRUSH>(RegisterGdiObject(std::move(brush)));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    auto brush = std::make_unique<CGdiBrush>();
    brush->style = BS_HATCHED;
    brush->hatch = hatch;
    brush->color = color;
    return static_cast<HBRUSH>(RegisterGdiObject(std::move(brush)));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    // ImageOfBitmap returns a deep copy, so the brush keeps its pattern after the bitmap is
    // redrawn or deleted. A bad handle gives a null image and so no brush.
    QImage image = ImageOfBitmap(bitmap);
    if (image.isNull())
        return nullptr;
    auto brush = std::make_unique<CGdiBrush>();
    brush->style = BS_PATTERN;
    brush->pattern = image;
    return static_cast<HBRUSH>(RegisterGdiObject(std::move(brush)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb)
{
    if (lb == nullptr)
        return nullptr;
    if (lb->lbStyle == BS_HATCHED)
        return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    if (lb->lbStyle == BS_NULL)
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    return CreateSolidBrush(lb->lbColor);
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    if (width < 0 || height < 0)
        return nullptr;
    auto bitmap = std::make_unique<CGdiBitmap>();
    bitmap->image = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    // A zero in either dimension gives a 1x1 bitmap, so 0 x 50 becomes 1x1 and not 1x50. Negative
    // sizes were refused above.
    if (width == 0 || height == 0)
        bitmap->image = QImage(1, 1, QImage::Format_RGB32);
    bitmap->image.fill(Qt::black);
    return static_cast<HBITMAP>(RegisterGdiObject(std::move(bitmap)));
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    auto bitmap = std::make_unique<CGdiBitmap>();
    bitmap->image = QImage(width, height, QImage::Format_RGB32);
    bitmap->image.fill(Qt::black);
    // The pixels always live in a 32-bit QImage; this field is only the depth that is reported.
    // Anything other than 1 is recorded as 32.
    bitmap->bitsPerPixel = bitsPerPixel == 1 ? 1 : 32;
    bitmap->monochrome = bitsPerPixel == 1;
    // Registered before it is filled, because SetBitmapBits finds the bitmap by its handle.
    HBITMAP handle = static_cast<HBITMAP>(RegisterGdiObject(std::move(bitmap)));
    if (bits != nullptr) {
        const size_t lineBytes =
            bitsPerPixel == 1 ? ((width + 15) / 16) * 2 : static_cast<size_t>(width) * 4;
        SetBitmapBits(handle, static_cast<DWORD>(lineBytes * height), bits);
    }
    return handle;
}

// Copies only whole rows, no more than the bitmap has, and returns the bytes consumed. Monochrome
// input has rows padded to 2 bytes; other input is 4 bytes per pixel in blue, green, red order,
// with the fourth byte ignored.
LONG SetBitmapBits(HBITMAP handle, DWORD size, const void* bits)
{
    CGdiBitmap* bitmap = BitmapOf(handle);
    if (bitmap == nullptr || bits == nullptr)
        return 0;
    const int w = bitmap->image.width();
    const int h = bitmap->image.height();
    const auto* in = static_cast<const BYTE*>(bits);
    if (bitmap->monochrome) {
        const size_t line = ((w + 15) / 16) * 2;
        const int rows = static_cast<int>(std::min<size_t>(h, size / line));
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < w; ++x) {
                // The leftmost pixel is the highest bit of a byte. Pixel x = 9 is in byte 1 under
                // mask 0x80 >> 1 = 0x40.
                const bool set = (in[y * line + x / 8] & (0x80 >> (x % 8))) != 0;
                bitmap->image.setPixel(x, y, set ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
            }
        return static_cast<LONG>(rows * line);
    }
    const size_t line = static_cast<size_t>(w) * 4;
    const int rows = static_cast<int>(std::min<size_t>(h, size / line));
    for (int y = 0; y < rows; ++y) {
        auto* out = reinterpret_cast<QRgb*>(bitmap->image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const BYTE* p = in + y * line + 4 * x;
            out[x] = qRgb(p[2], p[1], p[0]);
        }
    }
    // Carries the new pixels into a section's buffer, so that the next LoadFromBits doesn't undo
    // them.
    bitmap->StoreToBits();
    return static_cast<LONG>(rows * line);
}

// Writes 4 bytes per pixel whatever the bitmap's depth, in whole rows only. For a width of 100 and
// size 1000, a row is 400 bytes, so 2 rows are copied and 800 is returned.
LONG GetBitmapBits(HBITMAP handle, LONG size, LPVOID bits)
{
    CGdiBitmap* bitmap = BitmapOf(handle);
    if (bitmap == nullptr || bits == nullptr || size <= 0)
        return 0;
    bitmap->LoadFromBits();
    const int w = bitmap->image.width();
    const int h = bitmap->image.height();
    const size_t line = static_cast<size_t>(w) * 4;
    const int rows = static_cast<int>(std::min<size_t>(h, static_cast<size_t>(size) / line));
    auto* out = static_cast<BYTE*>(bits);
    for (int y = 0; y < rows; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(bitmap->image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            BYTE* p = out + y * line + 4 * x;
            p[0] = static_cast<BYTE>(qBlue(in[x]));
            p[1] = static_cast<BYTE>(qGreen(in[x]));
            p[2] = static_cast<BYTE>(qRed(in[x]));
            p[3] = 0;
        }
    }
    return static_cast<LONG>(rows * line);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bitsOut, HANDLE, DWORD)
{
    // Cleared before any check, so that every failure leaves the caller with a null pointer.
    if (bitsOut != nullptr)
        *bitsOut = nullptr;
    if (info == nullptr || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int bpp = h.biBitCount;
    const bool supported = ((bpp == 16 || bpp == 32) &&
                            (h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS)) ||
                           (bpp == 24 && h.biCompression == BI_RGB);
    if (!supported || h.biWidth <= 0 || h.biHeight == 0)
        return nullptr;
    const int width = h.biWidth;
    // The sign of biHeight gives only the row order, so the image takes the absolute value. The
    // copied header keeps the sign, which LoadFromBits and StoreToBits read.
    const int height = h.biHeight > 0 ? h.biHeight : -h.biHeight;
    auto bitmap = std::make_unique<CGdiBitmap>();
    bitmap->dib = true;
    bitmap->header = h;
    bitmap->bitsPerPixel = bpp;
    bitmap->stride = DibStride(width, bpp);
    if (h.biCompression == BI_BITFIELDS) {
        // The three masks at byte 40: after a 40-byte header, or the first fields past those 40
        // of a larger one (52 bytes holds just them).
        std::memcpy(bitmap->masks, reinterpret_cast<const BYTE*>(info) + sizeof(BITMAPINFOHEADER),
                    sizeof(bitmap->masks));
        // A channel without a mask couldn't be extracted, so the section is refused. The
        // unique_ptr frees the half-built bitmap on this return and on the one after calloc.
        if (bitmap->masks[0] == 0 || bitmap->masks[1] == 0 || bitmap->masks[2] == 0)
            return nullptr;
    } else if (bpp == 16) {
        std::memcpy(bitmap->masks, dib16::kRgb555Masks, sizeof(bitmap->masks));
    }
    bitmap->header.biSizeImage = static_cast<DWORD>(bitmap->stride * height);
    // Zeroed memory reads as black, which matches the fill of the image below, so both copies
    // agree from the start.
    bitmap->bits = static_cast<BYTE*>(std::calloc(bitmap->stride * height, 1));
    if (bitmap->bits == nullptr)
        return nullptr;
    bitmap->image = QImage(width, height, QImage::Format_RGB32);
    bitmap->image.fill(Qt::black);
    if (bitsOut != nullptr)
        *bitsOut = bitmap->bits;
    return static_cast<HBITMAP>(RegisterGdiObject(std::move(bitmap)));
}

// Has two modes: a query that fills in the header and returns the height, and a copy that returns
// the number of rows written. LoadFromBits runs first so that pixels written directly to a section
// are included.
int GetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT)
{
    CGdiBitmap* bitmap = BitmapOf(handle);
    if (bitmap == nullptr || info == nullptr)
        return 0;
    bitmap->LoadFromBits();
    const int w = bitmap->image.width();
    const int h = bitmap->image.height();
    BITMAPINFOHEADER& header = info->bmiHeader;
    if (bits == nullptr || header.biBitCount == 0) {
        // The header query: the bitmap's own format.
        header.biWidth = w;
        // Positive, so a caller that passes this header back for the copy gets bottom-up rows.
        header.biHeight = h;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(bitmap->dib ? bitmap->bitsPerPixel : 32);
        header.biCompression = BI_RGB;
        header.biSizeImage = static_cast<DWORD>(DibStride(w, header.biBitCount) * h);
        return h;
    }
    const int bpp = header.biBitCount;
    if (bpp != 24 && bpp != 32)
        return 0;
    // Row size comes from the bitmap's width, not from the caller's biWidth, so the buffer must be
    // laid out for the real width. Of the header's height only the sign is used.
    const size_t stride = DibStride(w, bpp);
    const bool bottomUp = header.biHeight > 0;
    auto* out = static_cast<BYTE*>(bits);
    int copied = 0;
    // Scan line i counts from the bottom for a bottom-up request, as the buffer does.
    for (UINT i = 0; i < lines && start + i < static_cast<UINT>(h); ++i) {
        const int line = static_cast<int>(start + i);
        // For h = 100 and start = 10, a bottom-up request writes image row 89 to buffer row 0 and
        // row 88 to buffer row 1. A top-down request starts with image row 10.
        const int y = bottomUp ? h - 1 - line : line;
        const auto* in = reinterpret_cast<const QRgb*>(bitmap->image.constScanLine(y));
        BYTE* row = out + stride * i;
        for (int x = 0; x < w; ++x) {
            BYTE* p = row + (bpp / 8) * x;
            p[0] = static_cast<BYTE>(qBlue(in[x]));
            p[1] = static_cast<BYTE>(qGreen(in[x]));
            p[2] = static_cast<BYTE>(qRed(in[x]));
            if (bpp == 32)
                p[3] = 0;
        }
        ++copied;
    }
    return copied;
}

BOOL GdiFlush() { return TRUE; }

HBITMAP CreateBitmapFromImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    auto bitmap = std::make_unique<CGdiBitmap>();
    // The conversion is required because the rest of the code reads scan lines as 32-bit QRgb
    // values. QImage copies on write, so drawing on the bitmap doesn't change the caller's image.
    bitmap->image = image.convertToFormat(QImage::Format_RGB32);
    return static_cast<HBITMAP>(RegisterGdiObject(std::move(bitmap)));
}

// Refreshes the image from a section's buffer, then returns a deep copy that later drawing can't
// alter. An unknown handle gives a null image, which callers can test with isNull().
QImage ImageOfBitmap(HBITMAP handle)
{
    CGdiBitmap* bitmap = BitmapOf(handle);
    if (bitmap == nullptr)
        return QImage();
    bitmap->LoadFromBits();
    return bitmap->image.copy();
}
