#pragma once
// CBitmapLoader: one picture file (whatever the platform's image loading reads: BMP, JPEG, GIF,
// PNG) loaded as a bitmap, with its size and its pixels as 32-bit rows (blue, green, red,
// unused) from top to bottom. Sizes are those the frame algorithms carry (16-bit); a larger
// picture does not load.
// Owns the loaded bitmap. One thread at a time.
#include <string>
#include <vector>

#include "frames/EColorFormat.h"
#include "platform/user/Gdi.h"

class CBitmapLoader {
public:
    CBitmapLoader() = default;
    CBitmapLoader(const CBitmapLoader&) = delete;
    CBitmapLoader& operator=(const CBitmapLoader&) = delete;
    virtual ~CBitmapLoader();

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
    // RGB32 with a picture, none without.
    virtual EColorFormat GetColor() const { return mBitmap ? kColorRgb32 : kColorNone; }
    // The pixels, top row first; empty without a picture or when they cannot be read.
    virtual std::vector<unsigned char> GetData() const;

private:
    HBITMAP mBitmap = nullptr; // owned
    int mWidth = 0;
    int mHeight = 0;
};
