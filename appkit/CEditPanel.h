#pragma once
// CEditPanel: a rich-text editor laid out by dialog template 10012: the font and size lists
// and six style buttons along the top, the text below following every edge of the panel. It
// remembers the text style when it is closed or destroyed. User-interface thread only.
#include "appkit/CBitmapCheckBox.h"
#include "appkit/CFontCombo.h"
#include "appkit/CPanel.h"
#include "appkit/CStyledEdit.h"
#include "appkit/CTextEditor.h"
#include "appkit/CTextSetting.h"
#include "appkit/CWindowLocator.h"

class CEditPanel : public CPanel, public CTextEditor {
public:
    // parent: borrowed.
    explicit CEditPanel(CWnd* parent);
    ~CEditPanel() override = default;

    // Selects length characters (bytes of the UTF-8 text) from start.
    void Select(ULONG start, ULONG length);
    // The plain text of the control.
    CString GetText() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy);
    void OnClose();
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CWindowLocator mLocator;
    CTextSetting mSetting;
    CStyledEdit mText;
    CBitmapCheckBox mAlignRight;
    CBitmapCheckBox mAlignCenter;
    CBitmapCheckBox mAlignLeft;
    CBitmapCheckBox mUnderline;
    CBitmapCheckBox mItalic;
    CBitmapCheckBox mBold;
    CFontSizeCombo mSizeList;
    CFontCombo mFontList;
};
