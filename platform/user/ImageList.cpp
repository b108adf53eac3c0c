// Image lists: equal-sized images, cut from bitmap strips, drawn into DCs.
#include <mutex>
#include <map>
#include <unordered_set>

#include "platform/user/GdiPainter.h"

namespace {

// Keeps lists of equal-sized pictures and paints them into DCs. A handle is the address of a heap
// object that is entered in a set of live lists; each call first looks the handle up there, so a
// destroyed or foreign one is refused without being read. Strips are cut into single ARGB32 images
// when added, with masked pixels made transparent at that point, so drawing needs no mask. For
// dense screens a scaled copy is made on first drawing and kept with the list. GdiMutex() guards
// the set of handles, not the contents of a list.
struct CImageListObject {
    virtual ~CImageListObject() = default;
    int cx = 16;
    int cy = 16;
    UINT flags = 0;
    std::vector<QImage> images; // ARGB32; masked images carry transparency
    // Painted behind an image by ImageList_Draw; CLR_NONE means nothing is painted there.
    COLORREF background = CLR_NONE;
    // Images scaled once, smoothly, for a screen of higher pixel density, by the source image's
    // cache key (which changes when the image does) and the density.
    std::map<std::pair<qint64, qreal>, QImage> sharp;
};

// The image as it should land on a device of the given pixel ratio: itself at 1, else scaled
// smoothly to the device's pixels once and kept.
const QImage& ImageForRatio(CImageListObject* list, const QImage& image, qreal ratio)
{
    if (ratio <= 1.0)
        return image;
    // Ten images allow 56 kept copies. The check stands before the lookup, so the reference
    // returned below is to an entry that is still there; a later call may clear it, so it must not
    // be held on to.
    if (list->sharp.size() > 4 * list->images.size() + 16)
        list->sharp.clear(); // images replaced many times over: start again
    const auto key = std::make_pair(image.cacheKey(), ratio);
    auto found = list->sharp.find(key);
    if (found == list->sharp.end()) {
        QImage scaled = image.scaled(qRound(image.width() * ratio), qRound(image.height() * ratio),
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Tells Qt that the extra pixels are density and not size: a 16x16 image at ratio 2
        // becomes 32x32 pixels but still covers 16x16 units when drawn.
        scaled.setDevicePixelRatio(ratio);
        found = list->sharp.emplace(key, std::move(scaled)).first;
    }
    return found->second;
}

std::unordered_set<const void*>& Lists()
{
    // Allocated once and never freed, so it is still usable while other static objects are
    // destroyed at exit.
    static auto* lists = new std::unordered_set<const void*>; // with GdiMutex()
    return *lists;
}

CImageListObject* ListOf(HIMAGELIST handle)
{
    std::lock_guard lock(GdiMutex());
    // Only the address is compared, so a stale handle is never dereferenced. The lock ends on
    // return, so the caller must see to it that the list is not destroyed while in use.
    return Lists().count(handle) != 0 ? reinterpret_cast<CImageListObject*>(handle) : nullptr;
}

// Cuts a strip into images of the list's size, appends them and returns the index of the first, or
// -1 for a null strip. A mask picture takes precedence over a mask colour.
int AddStrip(CImageListObject* list, QImage strip, const QImage* mask, const COLORREF* maskColor)
{
    if (strip.isNull() || list->cx <= 0)
        return -1;
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    const int first = static_cast<int>(list->images.size());
    // A strip 70 wide with cx 16 gives 4 images and the last 6 columns are ignored. One narrower
    // than cx still gives one image, whose missing part copy() fills with transparent pixels.
    const int count = std::max(1, strip.width() / list->cx);
    for (int i = 0; i < count; ++i) {
        QImage image = strip.copy(i * list->cx, 0, list->cx, list->cy);
        // In a list without ILC_MASK a mask passed in is ignored and the pixels stay as they are.
        if ((list->flags & ILC_MASK) != 0) {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    bool transparent = false;
                    // A light mask pixel means transparent. The mask is one strip like the image,
                    // so column 3 of image 2 with cx 16 is read at 35. Clamping repeats the last
                    // column or row of a mask that is too small.
                    if (mask != nullptr && !mask->isNull())
                        transparent =
                            qRed(mask->pixel(std::min(mask->width() - 1, i * list->cx + x),
                                             std::min(mask->height() - 1, y))) > 127;
                    else if (maskColor != nullptr)
                        transparent = (image.pixel(x, y) & 0xFFFFFF) ==
                                      (qRgb(GetRValue(*maskColor), GetGValue(*maskColor),
                                            GetBValue(*maskColor)) &
                                       0xFFFFFF);
                    if (transparent)
                        image.setPixel(x, y, qRgba(0, 0, 0, 0));
                }
        }
        list->images.push_back(image);
    }
    return first;
}

} // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int)
{
    // AddStrip divides by cx, so a list without a positive size is never made. The last two
    // parameters are not used; the vector grows as needed.
    if (cx <= 0 || cy <= 0)
        return nullptr;
    auto* list = new CImageListObject;
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    std::lock_guard lock(GdiMutex());
    Lists().insert(list);
    return reinterpret_cast<HIMAGELIST>(list);
}

BOOL ImageList_Destroy(HIMAGELIST handle)
{
    CImageListObject* list = ListOf(handle);
    if (list == nullptr)
        return FALSE;
    {
        std::lock_guard lock(GdiMutex());
        // The handle leaves the set before the object is deleted, so a lookup cannot return a list
        // that is already gone.
        Lists().erase(list);
    }
    delete list;
    return TRUE;
}

int ImageList_Add(HIMAGELIST handle, HBITMAP image, HBITMAP mask)
{
    CImageListObject* list = ListOf(handle);
    if (list == nullptr)
        return -1;
    const QImage maskImage = ImageOfBitmap(mask);
    // With a mask handle that is not a live bitmap, maskImage is null and AddStrip adds the images
    // unmasked instead of failing.
    return AddStrip(list, ImageOfBitmap(image), mask != nullptr ? &maskImage : nullptr, nullptr);
}

int ImageList_AddMasked(HIMAGELIST handle, HBITMAP image, COLORREF maskColor)
{
    CImageListObject* list = ListOf(handle);
    if (list == nullptr)
        return -1;
    const UINT saved = list->flags;
    // Without this flag AddStrip would skip the colour test. It stays set afterwards, so masks
    // given to later ImageList_Add calls are honoured as well.
    list->flags |= ILC_MASK;
    const int first = AddStrip(list, ImageOfBitmap(image), nullptr, &maskColor);
    list->flags = saved | ILC_MASK;
    return first;
}

int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON icon)
{
    CImageListObject* list = ListOf(handle);
    const QImage image = ImageOfIcon(icon);
    if (list == nullptr || image.isNull())
        return -1;
    const QImage scaled =
        image.scaled(list->cx, list->cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    // An index outside the list, such as -1, appends the icon; the result is the position where it
    // ended up in either case.
    if (index < 0 || index >= static_cast<int>(list->images.size())) {
        list->images.push_back(scaled);
        return static_cast<int>(list->images.size()) - 1;
    }
    list->images[index] = scaled;
    return index;
}

int ImageList_GetImageCount(HIMAGELIST handle)
{
    CImageListObject* list = ListOf(handle);
    return list != nullptr ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy)
{
    CImageListObject* list = ListOf(handle);
    if (list == nullptr || cx == nullptr || cy == nullptr)
        return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC hdc, int x, int y, UINT style)
{
    CImageListObject* list = ListOf(handle);
    if (list == nullptr || index < 0 || index >= static_cast<int>(list->images.size()))
        return FALSE;
    CDcPainter p(hdc);
    if (!p.Ok())
        return FALSE;
    if (list->background != CLR_NONE && (style & ILD_TRANSPARENT) == 0)
        p.Painter().fillRect(QRect(x, y, list->cx, list->cy), ToQColor(list->background));
    // The density comes from the device being painted on, so one list can serve several screens;
    // without a device it is taken as 1.
    const qreal ratio =
        p.Painter().device() != nullptr ? p.Painter().device()->devicePixelRatio() : 1.0;
    p.Painter().drawImage(QPoint(x, y), ImageForRatio(list, list->images[index], ratio));
    if ((style & ILD_SELECTED) != 0) {
        QColor highlight = ToQColor(GetSysColor(COLOR_HIGHLIGHT));
        // Half-transparent, so the image shows through. The tint covers the whole cell,
        // transparent pixels included.
        highlight.setAlpha(128);
        p.Painter().fillRect(QRect(x, y, list->cx, list->cy), highlight);
    }
    return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST handle, int index)
{
    CImageListObject* list = ListOf(handle);
    if (list == nullptr)
        return FALSE;
    // An index of -1 empties the list and succeeds even if it was empty already.
    if (index == -1) {
        list->images.clear();
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(list->images.size()))
        return FALSE;
    // Later images move down by one: after removing 1, the former 2 is drawn as 1. The scaled
    // copies are found by image key and not by index, so they still match.
    list->images.erase(list->images.begin() + index);
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF color)
{
    CImageListObject* list = ListOf(handle);
    // CLR_NONE is also the normal result for a list that had no background, so it does not by
    // itself show a bad handle.
    if (list == nullptr)
        return CLR_NONE;
    const COLORREF old = list->background;
    list->background = color;
    return old;
}
