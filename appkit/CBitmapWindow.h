#pragma once
// CBitmapWindow: a window that shows a picture file scaled to its client area. The picture is
// loaded and scaled when it is first painted and scaled again after each resize. A picture that
// does not load, or a zero client size, paints nothing. Owns its resizer. User-interface thread.
#include "platform/mfc/CWnd.h"
#include "sysutil/CBitmapResizer.h"

class CBitmapWindow : public CWnd {
public:
    CBitmapWindow() = default;
    ~CBitmapWindow() override = default;

    // The picture's size := the client size, then its file (loaded when first painted).
    void Load(const char* path);
    const CBitmapResizer& GetPicture() const { return mPicture; }

protected:
    int OnCreate(LPCREATESTRUCT create);
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void FitPictureToClient();

    CBitmapResizer mPicture;
};
