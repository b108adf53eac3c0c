#pragma once
// CErrorDialog: shows an error text in a red frame, with an optional action button (the OK
// button, captioned with the button text; hidden when there is none). Modal, user-interface
// thread. Only the shown OK button ends it with IDOK.
#include "platform/mfc/CControls.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CString.h"

class CErrorDialog : public CDialog {
public:
    // True only when the user pressed the action button (buttonText null or empty: none).
    static bool Prompt(const char* text, const char* buttonText);

    explicit CErrorDialog(CWnd* parent = nullptr);
    ~CErrorDialog() override = default;

    void SetErrorText(const char* text) { mErrorText = text ? text : ""; }
    void SetButtonText(const char* text) { mButtonText = text ? text : ""; }

    BOOL OnInitDialog() override;
    // Without a shown action button, Enter cannot give IDOK either.
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CString mErrorText;
    CString mButtonText;
    CStatic mFrameMarker;
    CButton mOkButton;
    CStatic mText;
};
