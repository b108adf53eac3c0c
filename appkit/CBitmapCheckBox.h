#pragma once
// CBitmapCheckBox: a bitmap button that behaves as a check box: a click toggles its check, and
// while checked it draws its checked bitmap instead of the normal one. User-interface thread.
#include "platform/mfc/CCommonControls.h"
#include "platform/mfc/CGdiObject.h"

class CBitmapCheckBox : public CBitmapButton {
public:
    CBitmapCheckBox() = default;
    ~CBitmapCheckBox() override = default;

    int GetCheck() const { return mCheck; }
    // Stores the check and repaints at once.
    void SetCheck(int check);
    // From the resource chain; false when no module holds it.
    BOOL LoadCheckedBitmap(const char* name);
    BOOL LoadCheckedBitmap(UINT id);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void DrawItem(DRAWITEMSTRUCT* item) override;

protected:
    void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    int mCheck = 0;
    CBitmap mChecked;
};
