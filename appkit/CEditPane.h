#pragma once
// CEditPane: a plain child window holding a rich-text editor: a font list, a size list and six
// style buttons along the top, the text below filling the rest on a pale yellow ground. It makes
// its controls when its window is created and remembers the text style when it is destroyed.
// Commands reach the pane's own message map only. User-interface thread only.
#include "appkit/CBitmapCheckBox.h"
#include "appkit/CFontCombo.h"
#include "appkit/CPanel.h"
#include "appkit/CStyledEdit.h"
#include "appkit/CTextEditor.h"
#include "appkit/CTextSetting.h"

class CEditPane : public CPane, public CTextEditor {
public:
    CEditPane();
    ~CEditPane() override = default;

protected:
    int OnCreate(LPCREATESTRUCT create);
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CFontCombo mFontList;
    CFontSizeCombo mSizeList;
    CBitmapCheckBox mBold;
    CBitmapCheckBox mItalic;
    CBitmapCheckBox mUnderline;
    CBitmapCheckBox mAlignLeft;
    CBitmapCheckBox mAlignRight;
    CBitmapCheckBox mAlignCenter;
    CStyledEdit mText;
    CTextSetting mSetting;
};
