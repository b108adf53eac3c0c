#pragma once
// CSelector: lets the user pick one text from a list. Choices added before a run go into the
// list box when it opens (and are then given up); a preselected text selects the first item
// that begins with it. Modal, user-interface thread.
#include "core/CPointerList.h"
#include "platform/mfc/CControls.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CString.h"

class CSelector : public CDialog {
public:
    explicit CSelector(CWnd* parent = nullptr);
    CSelector(const CSelector&) = delete;
    CSelector& operator=(const CSelector&) = delete;
    // Frees the choices still pending.
    ~CSelector() override;

    void SetTitle(const char* title) { mTitle = title ? title : ""; }
    void SetPromptText(const char* text) { mPromptText = text ? text : ""; }
    // Appends a copy of the text; selected: it becomes the response (the last one wins).
    void AddSelection(const char* text, bool selected);
    bool Prompt();
    CString& GetResponseText() { return mResponseText; }
    // The list box's selected text into the response; false without a selection.
    bool RetrieveResponseText();

    BOOL OnInitDialog() override;
    // Only with a selection.
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDoubleClick();
    DECLARE_MESSAGE_MAP()

private:
    void FreeChoices();

    CString mTitle = "Select";
    CPointerList mChoices; // of CString*, owned
    CString mResponseText;
    CListBox mList;
    CString mPromptText;
};
