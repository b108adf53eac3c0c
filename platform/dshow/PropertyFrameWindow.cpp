// The window system's property frame and page host (see PropertyFrameWindow.h): a modal dialog
// with a tab per page, the active page's dialog below the tabs, and OK, Cancel and Apply. Each
// page is made by class id, given the frame's site and the objects, and activated inside the
// frame; OK and Apply apply every page that says it changed, Cancel leaves them as they were.
#include "platform/dshow/PropertyFrameWindow.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/com/ComRuntime.h"
#include "platform/dshow/CBasePropertyPage.h"
#include "platform/user/CommonControls.h"
#include "platform/user/Controls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/GdiObjects.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/ModalHook.h"
#include "platform/user/Resources.h"
#include "platform/user/WindowFunctions.h"
#include "platform/user/WindowWidget.h"
#include "platform/win32/TextConversion.h"

namespace {

constexpr int kApplyId = 0x3021; // the frame's Apply button, as the original frame numbers it
constexpr int kTabsId = 0x3020;
// Pixel measures for LayOut; kTabRow is the height kept for the tabs above the page area.
constexpr int kMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kTabRow = 26;

// ---- the page host: a page's dialog from its module's template ----

INT_PTR PageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The page pointer arrives as the creation parameter and is kept in the dialog. Until it is
    // stored the pointer reads as null, and messages are answered with FALSE.
    if (message == WM_INITDIALOG)
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    auto* page = reinterpret_cast<CBasePropertyPage*>(GetWindowLongPtrA(dialog, DWLP_USER));
    return page != nullptr ? page->OnReceiveMessage(dialog, message, wParam, lParam) : FALSE;
}

HWND CreatePageDialog(CBasePropertyPage* page, HWND parent, int dialogId)
{
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(dialogId), parent, &PageDialogProc,
                                     reinterpret_cast<LPARAM>(page));
    if (dialog != nullptr) {
        // A page is a child of its frame whatever its template says.
        LONG_PTR style = GetWindowLongPtrA(dialog, GWL_STYLE);
        // A popup or a captioned window would float free of the frame, while MovePageDialog places
        // the page in the frame's client coordinates, which needs WS_CHILD.
        style = (style & ~(WS_POPUP | WS_CAPTION)) | WS_CHILD;
        SetWindowLongPtrA(dialog, GWL_STYLE, style);
        // Above the frame's tabs, which were made first.
        SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return dialog;
}

void DestroyPageDialog(HWND dialog)
{
    // ReleasePages deactivates the pages after the modal dialog has returned, when the frame's
    // window has already taken its child windows with it, so the handle may no longer name a
    // window.
    if (IsWindow(dialog))
        DestroyWindow(dialog);
}

void MovePageDialog(HWND dialog, const RECT& rect)
{
    MoveWindow(dialog, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

void ShowPageDialog(HWND dialog, UINT command) { ShowWindow(dialog, static_cast<int>(command)); }

// Loads the string as ANSI text, cut to the 512-byte buffer, and widens it in two calls: the first
// counts, the second converts. The count includes the terminator, so "Size" gives 5 units and the
// result is resized to 4. A string that is not found gives an empty one.
std::u16string LoadPageString(int stringId)
{
    char text[512] = {};
    if (LoadStringA(nullptr, static_cast<UINT>(stringId), text, sizeof(text)) <= 0)
        return std::u16string();
    const int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::u16string wide(static_cast<size_t>(std::max(units, 1)), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<WCHAR*>(wide.data()), units);
    wide.resize(static_cast<size_t>(std::max(units - 1, 0)));
    return wide;
}

// ---- the frame ----

// The frame's site: pages report that they changed; the frame enables Apply.
class CFrameSite final : public IPropertyPageSite {
public:
    // Keeps the address of the frame's window handle, not its value, because the site is made
    // before the window exists.
    explicit CFrameSite(HWND* frame) : mFrame(frame) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IPropertyPageSite) {
            *ppv = static_cast<IPropertyPageSite*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The site lives on the frame's stack for the whole frame: counting is for the pages' sake.
    ULONG AddRef() override { return ++mReferences; }
    ULONG Release() override { return --mReferences; }
    HRESULT OnStatusChange(DWORD flags) override
    {
        // The handle is null while MakePages connects the pages, so a change reported that early
        // enables nothing; ApplyPages asks each active page itself and does not depend on this
        // report.
        if ((flags & PROPPAGESTATUS_DIRTY) != 0 && *mFrame != nullptr)
            EnableWindow(GetDlgItem(*mFrame, kApplyId), TRUE);
        return S_OK;
    }
    HRESULT GetLocaleID(DWORD* locale) override
    {
        if (locale == nullptr)
            return E_POINTER;
        *locale = 0x0409;
        return S_OK;
    }
    HRESULT GetPageContainer(IUnknown** container) override
    {
        if (container != nullptr)
            *container = nullptr;
        return E_NOTIMPL;
    }
    HRESULT TranslateAccelerator(MSG*) override { return S_FALSE; }

private:
    HWND* mFrame;
    ULONG mReferences = 1;
};

// One page that was made and accepted the objects. Copying an entry does not AddRef, so the single
// reference passes into SFrame::pages and is given back by ReleasePages. The active flag is set
// only when Activate succeeded, and Show, Apply and Deactivate are called only on active pages.
struct SFramePage {
    IPropertyPage* page = nullptr; // a reference while the frame lives
    std::u16string title;
    SIZE size{0, 0};
    bool active = false;
};

// The state of one frame, on the stack of ShowPropertyFrame. The site holds the address of the
// dialog member, so an SFrame must not be copied or moved. The dialog member is null until
// WM_INITDIALOG.
struct SFrame {
    const PropertyFrameRequest* request = nullptr;
    std::vector<SFramePage> pages;
    HWND dialog = nullptr;
    CFrameSite site{&dialog};
    int current = -1;
};

SFrame* FrameOf(HWND dialog)
{
    return reinterpret_cast<SFrame*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Applies every page that says it changed; false when one refused.
bool ApplyPages(SFrame& frame)
{
    // A refusal does not stop the loop: later pages are still applied. IsPageDirty answers S_OK
    // for a changed page and S_FALSE for an unchanged one, so it must be compared with S_OK;
    // SUCCEEDED would accept both.
    bool ok = true;
    for (SFramePage& p : frame.pages)
        if (p.active && p.page->IsPageDirty() == S_OK && FAILED(p.page->Apply()))
            ok = false;
    // Apply is greyed only when no page refused, so the user can correct the refused page and try
    // again.
    if (ok && frame.dialog != nullptr)
        EnableWindow(GetDlgItem(frame.dialog, kApplyId), FALSE);
    return ok;
}

// Shows one page and hides the other active ones. An index of -1 hides them all, and an index
// whose page did not activate leaves the page area empty.
void ShowPage(SFrame& frame, int index)
{
    for (int i = 0; i < static_cast<int>(frame.pages.size()); ++i)
        if (frame.pages[i].active)
            frame.pages[i].page->Show(i == index ? SW_SHOW : SW_HIDE);
    frame.current = index;
}

// Lays the frame out around its largest page and activates every page in the page area.
void LayOut(SFrame& frame)
{
    // The page area is never smaller than this, which also covers pages that gave no size.
    SIZE area{200, 120};
    for (const SFramePage& p : frame.pages)
        area = SIZE{std::max(area.cx, p.size.cx), std::max(area.cy, p.size.cy)};
    const int width = kMargin * 2 + area.cx + 4;
    // Three margins: above the tabs, between tabs and buttons, and below the buttons. With an area
    // 120 high this is 21 + 26 + 120 + 4 + 23 = 194.
    const int height = kMargin * 3 + kTabRow + area.cy + 4 + kButtonHeight;
    RECT frameRect{0, 0, width, height};
    // Width and height so far are the client area; this adds the caption and borders that
    // SetWindowPos expects to be included.
    AdjustWindowRectEx(&frameRect, static_cast<DWORD>(GetWindowLongPtrA(frame.dialog, GWL_STYLE)),
                       FALSE, 0);
    SetWindowPos(frame.dialog, nullptr, 0, 0, frameRect.right - frameRect.left,
                 frameRect.bottom - frameRect.top, SWP_NOMOVE | SWP_NOZORDER);
    HWND tabs = GetDlgItem(frame.dialog, kTabsId);
    MoveWindow(tabs, kMargin, kMargin, width - 2 * kMargin, kTabRow + area.cy + 4, TRUE);
    const int buttonsTop = height - kMargin - kButtonHeight;
    const int ids[] = {IDOK, IDCANCEL, kApplyId};
    for (int i = 0; i < 3; ++i)
        MoveWindow(GetDlgItem(frame.dialog, ids[i]),
                   width - kMargin - (3 - i) * kButtonWidth - (2 - i) * 6, buttonsTop, kButtonWidth,
                   kButtonHeight, TRUE);
    // In client coordinates of the frame, inset 2 pixels from the left edge of the tab control and
    // below its tab row. The rectangle has exactly the size of the area, so the largest page fits
    // uncut.
    const RECT pageRect{kMargin + 2, kMargin + kTabRow, kMargin + 2 + area.cx,
                        kMargin + kTabRow + area.cy};
    for (int i = 0; i < static_cast<int>(frame.pages.size()); ++i) {
        SFramePage& p = frame.pages[i];
        // Activated pages stay alive side by side, and changing tabs only shows and hides them, so
        // edits on a hidden page are kept. A page that fails here still gets its tab.
        p.active = SUCCEEDED(p.page->Activate(frame.dialog, &pageRect, TRUE));
        const std::string title = WideToAnsi(p.title);
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(title.c_str());
        // The tab index must equal the page's index in frame.pages, because WM_NOTIFY hands the
        // selected tab straight to ShowPage. The title only has to last for this call, as
        // SendMessageA returns after the tab control has handled it.
        SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&item));
    }
    // Inserting tabs does not lead to a page being chosen here, so the first one is shown
    // explicitly; with no pages the index is -1.
    ShowPage(frame, frame.pages.empty() ? -1 : 0);
}

// Runs the frame's dialog. WM_INITDIALOG receives the SFrame and stores it for FrameOf; the later
// messages work on that same object, which outlives the dialog because ShowPropertyFrame holds it.
INT_PTR FrameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        auto* frame = reinterpret_cast<SFrame*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        // Must come before LayOut, which finds the controls through it, and before the pages are
        // activated, since the site looks for the Apply button through it.
        frame->dialog = dialog;
        SetWindowTextA(dialog, WideToAnsi(frame->request->caption).c_str());
        // Greyed before LayOut, not after, so that a page reporting a change while it is activated
        // can enable it again.
        EnableWindow(GetDlgItem(dialog, kApplyId), FALSE);
        LayOut(*frame);
        return TRUE;
    }
    case WM_NOTIFY: {
        SFrame* frame = FrameOf(dialog);
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Other controls and other notifications of the tab control are left alone.
        if (frame != nullptr && header != nullptr && header->idFrom == kTabsId &&
            header->code == TCN_SELCHANGE)
            ShowPage(*frame, static_cast<int>(
                                 SendMessageA(GetDlgItem(dialog, kTabsId), TCM_GETCURSEL, 0, 0)));
        return FALSE;
    }
    case WM_COMMAND: {
        SFrame* frame = FrameOf(dialog);
        if (frame == nullptr)
            return FALSE;
        switch (LOWORD(wParam)) {
        case IDOK:
            // When a page refuses its changes the dialog stays open, and the pages that accepted
            // theirs remain applied.
            if (ApplyPages(*frame))
                EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            // Nothing is applied here, but changes already applied with the Apply button are not
            // taken back.
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case kApplyId:
            ApplyPages(*frame);
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

// The coordinates are only starting values, as LayOut moves each of these controls. The tab
// control comes first so that it exists before the page dialogs, which are raised above it.
const KtDialogItem kFrameItems[] = {
    {WS_VISIBLE | WS_TABSTOP, 0, 4, 4, 150, 100, static_cast<DWORD>(kTabsId), WC_TABCONTROLA, "",
     0},
    {WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 110, 50, 14, IDOK, WC_BUTTONA, "OK", 0},
    {WS_VISIBLE | WS_TABSTOP, 0, 55, 110, 50, 14, IDCANCEL, WC_BUTTONA, "Cancel", 0},
    {WS_VISIBLE | WS_TABSTOP, 0, 110, 110, 50, 14, static_cast<DWORD>(kApplyId), WC_BUTTONA,
     "&Apply", 0},
};
// Size and title are likewise replaced during WM_INITDIALOG, by LayOut and by the request's
// caption.
const KtDialogTemplate kFrameTemplate = {DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP |
                                             WS_CAPTION | WS_SYSMENU,
                                         0,
                                         0,
                                         0,
                                         170,
                                         130,
                                         "",
                                         nullptr,
                                         nullptr,
                                         8,
                                         FW_NORMAL,
                                         0,
                                         "MS Sans Serif",
                                         static_cast<WORD>(std::size(kFrameItems)),
                                         kFrameItems};

// Makes the pages, connects them to the objects and the site; pages that cannot be made are
// left out.
void MakePages(SFrame& frame)
{
    const PropertyFrameRequest& request = *frame.request;
    for (ULONG i = 0; i < request.pageCount; ++i) {
        IPropertyPage* page = nullptr;
        if (FAILED(CoCreateInstance(request.pages[i], nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IPropertyPage, reinterpret_cast<void**>(&page))) ||
            page == nullptr)
            continue;
        // The site is given before the objects, so a page can already reach it while it reads
        // them.
        page->SetPageSite(&frame.site);
        // A page that rejects the objects is unwound here, because it never enters frame.pages and
        // ReleasePages would not see it.
        if (FAILED(page->SetObjects(request.objectCount, request.objects))) {
            page->SetPageSite(nullptr);
            page->Release();
            continue;
        }
        SFramePage entry;
        entry.page = page;
        PROPPAGEINFO info{};
        info.cb = sizeof(info);
        // If this fails the page is kept, with an empty title and a size of 0 by 0.
        if (SUCCEEDED(page->GetPageInfo(&info))) {
            if (info.pszTitle != nullptr)
                entry.title = info.pszTitle;
            entry.size = info.size;
            // The strings of PROPPAGEINFO belong to the caller, who frees them with CoTaskMemFree;
            // null is allowed.
            CoTaskMemFree(info.pszTitle);
            CoTaskMemFree(info.pszDocString);
            CoTaskMemFree(info.pszHelpFile);
        }
        frame.pages.push_back(entry);
    }
}

// Undoes MakePages and LayOut for each page: first its window goes, then the objects, then the
// site, then the frame's reference. The site is part of the SFrame on the stack, so pages must
// have let go of it before ShowPropertyFrame returns.
void ReleasePages(SFrame& frame)
{
    for (SFramePage& p : frame.pages) {
        if (p.active)
            p.page->Deactivate();
        p.page->SetObjects(0, nullptr);
        p.page->SetPageSite(nullptr);
        p.page->Release();
    }
    frame.pages.clear();
}

// Shows the frame and returns when it is closed. The result is S_OK whichever button closed it, so
// a caller cannot tell OK from Cancel by it.
HRESULT ShowPropertyFrame(const PropertyFrameRequest& request)
{
    CModalRequest modal;
    modal.kind = EModalKind::PropertyFrame;
    modal.owner = request.owner;
    modal.caption = WideToAnsi(request.caption);
    INT_PTR answer = 0;
    // When the modal hook answers the request, no page is made and the objects are not touched.
    if (AnswerModal(modal, &answer))
        return S_OK;
    SFrame frame;
    frame.request = &request;
    MakePages(frame);
    // Without a user-interface thread there is nobody to show the frame to: as if cancelled.
    if (OnWidgetThread())
        DialogBoxIndirectParamA(nullptr, &kFrameTemplate, request.owner, &FrameDialogProc,
                                reinterpret_cast<LPARAM>(&frame));
    ReleasePages(frame);
    return S_OK;
}

} // namespace

// Sets both halves: the host, through which pages get their dialogs and strings, and the handler
// that shows the frame. It can be called again to replace a host or handler that a test has set.
void InstallPropertyFrameWindow()
{
    PropertyPageHost host;
    host.createDialog = &CreatePageDialog;
    host.destroyDialog = &DestroyPageDialog;
    host.moveDialog = &MovePageDialog;
    host.showDialog = &ShowPageDialog;
    host.loadString = &LoadPageString;
    SetPropertyPageHost(host);
    SetPropertyFrameHandler(&ShowPropertyFrame);
}

namespace {
// The media runtime shows property frames through the window system from the start.
const bool kPropertyFrameInstalled = (InstallPropertyFrameWindow(), true);
} // namespace
