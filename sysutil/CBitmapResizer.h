#pragma once
// CBitmapResizer: a picture file scaled to the feeder's size and pixel format. The file
// (whatever the platform's image loading reads: BMP, JPEG, GIF, PNG) is loaded on first use and
// scaled, with the aspect-ratio fitting of a CAutoVideoConverter (letter box, 4:3 to 4:3, so the
// whole picture fills the size), into the feeder's DIB section, with its memory device context
// to blit from. A new size or colour rescales without reading the file again; a new path loads
// it again; a file that does not load is not tried again until the path changes. The path is
// kept whole.
// Owns the loaded picture, the DIB section and the memory context. One thread at a time (the
// user-interface thread where a window paints with it).
#include <string>

#include "frames/CAutoVideoConverter.h"
#include "sysutil/CDcBitmapFeeder.h"
#include "sysutil/CDcBitmapLoader.h"

class CBitmapResizer : public CDcBitmapFeeder {
public:
    CBitmapResizer() = default;
    ~CBitmapResizer() override;

    // A changed size or colour drops the scaled picture (ResetScaler). SetNegativeHeight stores
    // the flag only: it counts from the next section on.
    void SetBitmapWidth(unsigned short width) override;
    void SetBitmapHeight(unsigned short height) override;
    void SetColor(EColorFormat color) override;
    // ScaleBitmap, then the DIB section and the memory context (owned by the resizer; the
    // section is not selected into the context). Null while there is no buffer.
    HBITMAP GetBitmap() override;
    HDC GetDc() override;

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
    CDcBitmapLoader mLoader; // the loaded file
    CAutoVideoConverter mConverter;
    bool mLoaded = false;
    bool mScaled = false;
};
