#pragma once
// CHalvexApp: the application class every program of the system derives its own from: it holds
// the program's application id, sets the registry key, shows the splash window at start and
// serves the standard Edit commands for the focused edit, combo box or rich edit, Help, About and
// the maker's page. StDirectShow initialises COM once for the process. User-interface thread.
#include "core/StApplicationId.h"
#include "platform/mfc/CControls.h"
#include "platform/mfc/CRichEditCtrl.h"
#include "platform/mfc/CWinApp.h"
#include "sysutil/CTracer.h"

class CHalvexApp : public CWinApp {
public:
    CHalvexApp();
    ~CHalvexApp() override = default;

    // Registry key "Halvex", then the splash window for two seconds; TRUE.
    BOOL InitInstance() override;
    int ExitInstance() override;
    void About();
    void Web();
    // The focused window's MFC object when it is of that class, else null (borrowed; valid
    // while that window lives).
    static CEdit* GetFocusEdit();
    static CComboBox* GetFocusCombo();
    static CRichEditCtrl* GetFocusRichEdit();
    StApplicationId& GetApplicationId() { return mApplicationId; }
    void SetSplashBitmap(UINT id) { mSplashBitmapId = id; }
    // The help file opened by ID_HELP_FINDER.
    static CString GetHelpFile();

protected:
    void OnUpdateEditUndo(CCmdUI* ui);
    void OnUpdateEditRedo(CCmdUI* ui);
    void OnUpdateEditCut(CCmdUI* ui);
    void OnUpdateEditCopy(CCmdUI* ui);
    void OnUpdateEditPaste(CCmdUI* ui);
    void OnUpdateEditClear(CCmdUI* ui);
    void OnUpdateEditSelectAll(CCmdUI* ui);
    void OnEditUndo() {}
    void OnEditRedo() {}
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditClear();
    void OnEditSelectAll();
    void OnHelpFinder();
    DECLARE_MESSAGE_MAP()

private:
    // Each tries the focused edit first, then the combo box, then the rich edit.
    // Whether the focused control has a non-empty selection.
    static bool FocusHasSelection();
    // Paste and Select All: an edit, a combo box with an edit field, or a rich edit.
    static bool FocusTakesText();
    static void SendToFocus(UINT message);
    // The focused edit or rich edit that Clear may empty: none when it is read-only.
    static CWnd* FocusClearable();

    StApplicationId mApplicationId;
    UINT mSplashBitmapId = 0;
    CTracer mTracer;
};

class StDirectShow {
public:
    StDirectShow();
    // Copies never become current.
    StDirectShow(const StDirectShow&) {}
    StDirectShow& operator=(const StDirectShow&) = delete;
    virtual ~StDirectShow();
    static StDirectShow* GetCurrent() { return sDirectShow; }

private:
    static StDirectShow* sDirectShow; // user-interface thread only
};
