/*
 * Provides the common start-up of the programs and routes the standard Edit commands to the
 * control that has the focus. Update handlers enable or grey the commands, and the command
 * handlers then look up the focus again, so no control is remembered between the two. Cut, Copy
 * and Paste are sent on as plain window messages, while Clear and Select All need a different
 * treatment for each kind of control. Separately, StDirectShow ties COM's start and end to the
 * lifetime of one instance, recorded in a static pointer.
 */
#include "appkit/CHalvexApp.h"

#include "appkit/CAboutDialog.h"
#include "appkit/CSplashWindow.h"
#include "appkit/UApplicationUtils.h"
#include "appkit/UDirectoryUtils.h"
#include "appkit/UShellUtils.h"
#include "appkit/UWebAddresses.h"
#include "platform/com/ComRuntime.h"
#include "platform/mfc/AfxCommandIds.h"
#include "platform/mfc/MessageMap.h"
#include "platform/user/Controls.h"

BEGIN_MESSAGE_MAP(CHalvexApp, CWinApp)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditRedo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateEditClear)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateEditSelectAll)
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
    ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
    ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
    ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
END_MESSAGE_MAP()

CHalvexApp::CHalvexApp() : CWinApp(nullptr), mApplicationId(0) {}

BOOL CHalvexApp::InitInstance()
{
    // Until this key is set, the CWinApp profile functions work on an INI file instead of the
    // registry, so a derived class should call this method before it reads settings.
    SetRegistryKey("Halvex");
    CSplashWindow::SplashWindow(mSplashBitmapId, 2);
    return TRUE;
}

int CHalvexApp::ExitInstance() { return CWinApp::ExitInstance(); }

void CHalvexApp::About()
{
    CAboutDialog::About(UApplicationUtils::GetApplicationName(mApplicationId.GetId()));
}

void CHalvexApp::Web() { UShellUtils::Open(UWebAddresses::GetHomePageAddress()); }

// A window without an MFC object of its own comes back as a temporary plain CWnd and fails the
// class test. Only controls the program has wrapped or subclassed are therefore found here and in
// the two functions below.
CEdit* CHalvexApp::GetFocusEdit()
{
    CWnd* focus = CWnd::GetFocus();
    return focus && focus->IsKindOf(RUNTIME_CLASS(CEdit)) ? static_cast<CEdit*>(focus) : nullptr;
}

CComboBox* CHalvexApp::GetFocusCombo()
{
    CWnd* focus = CWnd::GetFocus();
    return focus && focus->IsKindOf(RUNTIME_CLASS(CComboBox)) ? static_cast<CComboBox*>(focus)
                                                              : nullptr;
}

CRichEditCtrl* CHalvexApp::GetFocusRichEdit()
{
    CWnd* focus = CWnd::GetFocus();
    return focus && focus->IsKindOf(RUNTIME_CLASS(CRichEditCtrl))
               ? static_cast<CRichEditCtrl*>(focus)
               : nullptr;
}

bool CHalvexApp::FocusHasSelection()
{
    if (CEdit* edit = GetFocusEdit()) {
        DWORD start = 0, end = 0;
        // The positions are fetched through pointers because the return value of EM_GETSEL has
        // just 16 bits for each.
        edit->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                          reinterpret_cast<LPARAM>(&end));
        return start != end;
    }
    if (CComboBox* combo = GetFocusCombo()) {
        const LRESULT selection = combo->SendMessage(CB_GETEDITSEL, 0, 0);
        // A drop-down list without an edit field answers CB_ERR. Otherwise the low word is the
        // start and the high word the end: a selection from 3 to 7 arrives as 0x00070003.
        if (selection == CB_ERR)
            return false;
        return LOWORD(selection) != HIWORD(selection);
    }
    if (CRichEditCtrl* rich = GetFocusRichEdit()) {
        CHARRANGE range{0, 0};
        rich->GetSel(range);
        return range.cpMin != range.cpMax;
    }
    return false;
}

bool CHalvexApp::FocusTakesText()
{
    if (GetFocusEdit())
        return true;
    if (CComboBox* combo = GetFocusCombo())
        return combo->SendMessage(CB_GETEDITSEL, 0, 0) != CB_ERR;
    return GetFocusRichEdit() != nullptr;
}

// Sends nothing when the focus is on another kind of window. The message gets no parameters, which
// suits WM_CUT, WM_COPY and WM_PASTE.
void CHalvexApp::SendToFocus(UINT message)
{
    if (CEdit* edit = GetFocusEdit())
        edit->SendMessage(message, 0, 0);
    else if (CComboBox* combo = GetFocusCombo())
        combo->SendMessage(message, 0, 0);
    else if (CRichEditCtrl* rich = GetFocusRichEdit())
        rich->SendMessage(message, 0, 0);
}

// Undo and Redo stay greyed because their command handlers are empty.
void CHalvexApp::OnUpdateEditUndo(CCmdUI* ui) { ui->Enable(FALSE); }
void CHalvexApp::OnUpdateEditRedo(CCmdUI* ui) { ui->Enable(FALSE); }
void CHalvexApp::OnUpdateEditCut(CCmdUI* ui) { ui->Enable(FocusHasSelection()); }
void CHalvexApp::OnUpdateEditCopy(CCmdUI* ui) { ui->Enable(FocusHasSelection()); }
void CHalvexApp::OnUpdateEditPaste(CCmdUI* ui) { ui->Enable(FocusTakesText()); }
// Shared by the update handler and OnEditClear, so a command that arrives without a fresh update
// still meets the same test.
CWnd* CHalvexApp::FocusClearable()
{
    CWnd* control = GetFocusEdit();
    if (!control)
        control = GetFocusRichEdit();
    // Replacing the selection is not typing, so a read-only control would let it through.
    if (!control || (control->GetStyle() & ES_READONLY))
        return nullptr;
    return control;
}

// Never for a combo box, even with its edit text selected.
void CHalvexApp::OnUpdateEditClear(CCmdUI* ui)
{
    ui->Enable(FocusClearable() != nullptr && FocusHasSelection());
}
void CHalvexApp::OnUpdateEditSelectAll(CCmdUI* ui) { ui->Enable(FocusTakesText()); }

void CHalvexApp::OnEditCut() { SendToFocus(WM_CUT); }
void CHalvexApp::OnEditCopy() { SendToFocus(WM_COPY); }
void CHalvexApp::OnEditPaste() { SendToFocus(WM_PASTE); }

void CHalvexApp::OnEditClear()
{
    // TRUE lets the control undo the replacement. With nothing selected, the empty text changes
    // nothing.
    if (CWnd* control = FocusClearable())
        control->SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
}

void CHalvexApp::OnEditSelectAll()
{
    if (CEdit* edit = GetFocusEdit()) {
        edit->SendMessage(EM_SETSEL, 0, -1);
        // Selecting does not scroll by itself, so the caret is brought into view separately.
        edit->SendMessage(EM_SCROLLCARET, 0, 0);
    } else if (CComboBox* combo = GetFocusCombo()) {
        // Both ends travel in lParam, start in the low word and end in the high word, where -1
        // means up to the end of the text.
        combo->SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    } else if (CRichEditCtrl* rich = GetFocusRichEdit()) {
        rich->SetSel(0, -1);
    }
}

// The name is joined without a separator, so the directory has to end in one.
CString CHalvexApp::GetHelpFile() { return UDirectoryUtils::GetAppDirectory() + "help.chm"; }

// The path is handed over as it is: quotes would make it a different (missing) file name here.
void CHalvexApp::OnHelpFinder() { UShellUtils::Open(GetHelpFile()); }

StDirectShow* StDirectShow::sDirectShow = nullptr;

// An instance built while another is current leaves COM alone and does not become current.
StDirectShow::StDirectShow()
{
    if (sDirectShow)
        return;
    CoInitialize(nullptr);
    sDirectShow = this;
}

// Acts for the current instance alone, which therefore has to outlive the COM objects that depend
// on it. CoInitialize counts per thread, so the instance must be destroyed on the thread that
// built it. Afterwards a new instance can start COM again.
StDirectShow::~StDirectShow()
{
    if (sDirectShow != this)
        return;
    CoUninitialize();
    sDirectShow = nullptr;
}
