/*
 * Loads a bitmap from a file or a module's resource and hands out its size and 32-bit pixels. Both
 * Load overloads first drop the old picture, then pass the new handle to Keep, which either stores
 * it with its size or deletes it. The getters therefore see a complete picture or none.
 */
#include "sysutil/CBitmapLoader.h"

#include <cstdlib>
#include <limits>

#include "platform/user/ResourceModuleNames.h"
#include "platform/user/Resources.h"

// The qualified name fixes the call to this class's Detach; overrides of derived classes are
// already out of reach in a destructor.
CBitmapLoader::~CBitmapLoader() { CBitmapLoader::Detach(); }

void CBitmapLoader::Detach()
{
    if (mBitmap != nullptr)
        DeleteObject(mBitmap);
    mBitmap = nullptr;
    mWidth = mHeight = 0;
}

bool CBitmapLoader::Keep(HBITMAP picture)
{
    BITMAP info{};
    if (picture == nullptr || GetObjectA(picture, sizeof(info), &info) == 0 || info.bmWidth <= 0 ||
        info.bmHeight == 0 || info.bmWidth > std::numeric_limits<unsigned short>::max() ||
        std::abs(info.bmHeight) > std::numeric_limits<unsigned short>::max()) {
        if (picture != nullptr)
            DeleteObject(picture);
        return false; // picture geometry is 16-bit: a larger one is not loaded
    }
    mBitmap = picture;
    mWidth = info.bmWidth;
    // Stored without its sign; GetHeight puts the minus back to mark rows running top to bottom.
    mHeight = std::abs(info.bmHeight);
    return true;
}

bool CBitmapLoader::Load(const char* path)
{
    // Comes before the path check, so a refused path also leaves the loader empty rather than with
    // the former picture.
    Detach();
    if (path == nullptr || *path == '\0')
        return false;
    return Keep(
        static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
}

bool CBitmapLoader::Load(const char* moduleName, unsigned short resourceId)
{
    Detach();
    // Only that module's table: a null instance would search the whole resource chain.
    HINSTANCE module = FindResourceModuleByName(moduleName);
    if (module == nullptr)
        return false;
    return Keep(LoadBitmapA(module, MAKEINTRESOURCEA(resourceId)));
}

EColorFormat CBitmapLoader::GetColor() const
{
    // GetData gives the device's rows, and this platform's device is 32-bit whatever the
    // bitmap's own depth.
    BITMAP info{};
    return mBitmap != nullptr && GetObjectA(mBitmap, sizeof(info), &info) != 0 ? kColorRgb32
                                                                               : kColorNone;
}

std::vector<unsigned char> CBitmapLoader::GetData() const
{
    if (mBitmap == nullptr)
        return {};
    // Four bytes per pixel without row padding: 640 x 480 takes 1,228,800 bytes.
    std::vector<unsigned char> pixels(static_cast<size_t>(mWidth) * mHeight * 4);
    // A short read counts as a failure, so callers do not get a partly filled picture.
    if (GetBitmapBits(mBitmap, static_cast<LONG>(pixels.size()), pixels.data()) !=
        static_cast<LONG>(pixels.size()))
        return {};
    return pixels;
}
