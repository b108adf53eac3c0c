#pragma once
// CRepeatPrompter: a yes-or-no question with an "Apply to All" box, so that a batch asks only
// once: after Yes or No with the box ticked, later prompts repeat that answer without a dialog
// until Reset. Lives for a whole batch; modal, user-interface thread.
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CString.h"

class CRepeatPrompter : public CDialog {
public:
    explicit CRepeatPrompter(CWnd* parent = nullptr);
    ~CRepeatPrompter() override = default;

    // Forgets the remembered answer; called before each batch.
    void Reset();
    // The remembered answer when "Apply to All" was ticked, else the user's (Yes: true).
    bool Prompt(const char* question);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnYes();
    void OnNo();
    DECLARE_MESSAGE_MAP()

private:
    bool mAnswer = false;
    int mApplyToAll = 0;
    CString mQuestion;
};
