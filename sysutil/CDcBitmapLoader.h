#pragma once
// CDcBitmapLoader: a CBitmapLoader that copies each loaded picture into a 32-bit DIB section
// (CDcBitmap) and hands out the copy: its section, its bottom-up rows (so the height is
// positive) and RGB32 as the format.
// Owns the loaded bitmap and its copy. One thread at a time.
#include "sysutil/CBitmapLoader.h"
#include "sysutil/CDcBitmap.h"

class CDcBitmapLoader : public CBitmapLoader {
public:
    CDcBitmapLoader() = default;
    ~CDcBitmapLoader() override;

    // Detach, the picture's load, then its copy; false when either fails (nothing is kept).
    bool Load(const char* moduleName, unsigned short resourceId) override;
    bool Load(const char* path) override;
    // Lets the copy and the loaded picture go.
    void Detach() override;
    // 0 without a picture; positive: the copy's rows run bottom to top.
    int GetHeight() const override { return -CBitmapLoader::GetHeight(); }
    // The copy's section (owned by the loader); null without a picture.
    HBITMAP GetBitmap() const override { return mCopy.GetBitmap(); }
    // RGB32 with a copy, none without.
    EColorFormat GetColor() const override;
    // A copy of the copy's rows, bottom row first (the caller's); empty without a picture.
    std::vector<unsigned char> GetData() const override;

private:
    bool CopyLoaded(bool loaded);

    CDcBitmap mCopy;
};
