#pragma once
// CBitmapResizer: a picture file scaled to a given size. The file (whatever the platform's
// image loading reads: BMP, JPEG, GIF, PNG) is loaded on first use and scaled, with the
// aspect-ratio fitting of a CAutoVideoConverter (letter box, 4:3 to 4:3, so the whole picture
// fills the size), into a 32-bit DIB section of that size with a memory device context to blit
// from. A new size rescales without reading the file again; a new path loads it again; a file
// that does not load is not tried again until the path changes.
// Owns the loaded bitmap, the DIB section and the memory context. One thread at a time (the
// user-interface thread where a window paints with it).
#include <string>

#include "frames/CAutoVideoConverter.h"
#include "frames/EColorFormat.h"
#include "sysutil/CBitmapLoader.h"
#include "platform/user/Gdi.h"

class CBitmapResizer {
public:
    CBitmapResizer() = default;
    CBitmapResizer(const CBitmapResizer&) = delete;
    CBitmapResizer& operator=(const CBitmapResizer&) = delete;
    virtual ~CBitmapResizer();

    // A changed size drops the scaled picture (ResetScaler).
    virtual void SetBitmapWidth(unsigned short width);
    virtual void SetBitmapHeight(unsigned short height);
    // Rows of the DIB section top to bottom; stored only (it counts from the next buffer on).
    virtual void SetNegativeHeight(bool negative) { mNegativeHeight = negative; }
    virtual unsigned short GetBitmapWidth() const { return mWidth; }
    virtual unsigned short GetBitmapHeight() const { return mHeight; }
    // The DIB section's bits, made on first use (contents undefined until scaled); null for a
    // zero size or when it cannot be made. Owned by the resizer.
    virtual unsigned char* GetBuffer();
    // Deletes the memory context and the DIB section.
    virtual void ResetBuffer();
    // ScaleBitmap, then the DIB section and the memory context (owned by the resizer; the
    // section is not selected into the context). Null while there is no buffer.
    virtual HBITMAP GetBitmap();
    virtual HDC GetDc();

    EColorFormat GetColor() const { return kColorRgb32; }
    int GetColorDepth() const { return 32; }
    // Bytes of the picture at the current size.
    ULONG GetBufferSize() const;

    // A different path is stored and the loaded picture dropped (ResetBitmap).
    void SetFilePath(const char* path);
    const std::string& GetFilePath() const { return mPath; }
    // Forgets the loaded picture, then ResetScaler.
    void ResetBitmap();
    // ResetBuffer; the picture is scaled again at the next use.
    void ResetScaler();
    // Loads the file once per path; a failed load counts as loaded.
    void LoadBitmapA();
    // LoadBitmapA, then, once per size, the picture scaled into the buffer. Without a loaded
    // picture the buffer is left as made.
    void ScaleBitmap();
    // Whether the file loaded into a picture (after LoadBitmapA).
    bool HasPicture() const { return mLoader.GetBitmap() != nullptr; }

private:
    std::string mPath;
    unsigned short mWidth = 0;
    unsigned short mHeight = 0;
    bool mNegativeHeight = false;
    CBitmapLoader mLoader;          // the loaded file
    HBITMAP mSection = nullptr;     // owned: the scaled picture
    HDC mDc = nullptr;              // owned: compatible with the screen
    unsigned char* mBits = nullptr; // the section's, owned with it
    CAutoVideoConverter mConverter;
    bool mLoaded = false;
    bool mScaled = false;
};
