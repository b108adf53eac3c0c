#pragma once
// CPrompter: asks for a text under a prompt. Modal, user-interface thread.
#include "platform/mfc/CControls.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CString.h"

class CPrompter : public CDialog {
public:
    // On OK text takes the typed text and the result is true; otherwise text is unchanged.
    static bool Prompt(const char* prompt, CString& text);

    explicit CPrompter(CWnd* parent = nullptr);
    ~CPrompter() override = default;

    void SetPromptText(const char* text) { mPromptText = text ? text : ""; }
    void SetResponseText(const char* text) { mResponseText = text ? text : ""; }
    CString& GetResponseText() { return mResponseText; }

    // The focus goes to the edit field.
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CEdit mEdit;
    CString mPromptText;
    CString mResponseText;
};
