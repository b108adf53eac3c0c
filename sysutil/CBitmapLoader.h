#pragma once
// CBitmapLoader: one picture loaded as a bitmap, from a picture file (whatever the platform's
// image loading reads: BMP, JPEG, GIF, PNG, ICO) or from a bitmap resource of a module, with
// its size, its pixel format and its pixels: the device's rows (32-bit here: blue, green, red,
// unused) from top to bottom. Sizes are those the frame algorithms carry (16-bit); a larger
// picture does not load.
// Owns the loaded bitmap. One thread at a time.
#include <vector>

#include "frames/EColorFormat.h"
#include "platform/user/Gdi.h"

class CBitmapLoader {
public:
    CBitmapLoader() = default;
    CBitmapLoader(const CBitmapLoader&) = delete;
    CBitmapLoader& operator=(const CBitmapLoader&) = delete;
    virtual ~CBitmapLoader();

    // Detach, then the bitmap resource of that id from the module of that name (a Windows
    // module name such as "ktappkit.dll", or the target's name; null: the program), from that
    // module's own resources only; false when the module has none or no such bitmap.
    virtual bool Load(const char* moduleName, unsigned short resourceId);
    // Detach, then loads the file; false for a missing, empty or unreadable file, or a picture
    // too large for 16-bit sizes.
    virtual bool Load(const char* path);
    // Lets the loaded picture go.
    virtual void Detach();
    // 0 without a picture. The height is negative: the rows of GetData run top to bottom.
    virtual int GetWidth() const { return mWidth; }
    virtual int GetHeight() const { return -mHeight; }
    // The bitmap (owned by the loader); null without a picture.
    virtual HBITMAP GetBitmap() const { return mBitmap; }
    // The format of GetData's pixels: RGB32 (the device's); none without a usable picture.
    virtual EColorFormat GetColor() const;
    // A copy of the pixels (the caller's); empty without a picture or when they cannot be read.
    virtual std::vector<unsigned char> GetData() const;

private:
    // Keeps a loaded bitmap (taking ownership) when it describes a picture of 16-bit sizes; else
    // deletes it.
    bool Keep(HBITMAP picture);

    HBITMAP mBitmap = nullptr; // owned
    int mWidth = 0;
    int mHeight = 0;
};
