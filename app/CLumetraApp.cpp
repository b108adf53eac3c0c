#include "app/CLumetraApp.h"

#include "app/CLumetraFrame.h"
#include "app/LumetraResource.h"
#include "app/UFilterModules.h"
#include "platform/user/Messages.h"

namespace {
constexpr WPARAM kIconBig = 1; // WM_SETICON: the big icon
} // namespace

BEGIN_MESSAGE_MAP(CLumetraApp, CHalvexDirectShowApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_HELP_WEB, OnHelpWeb)
    ON_COMMAND(ID_DOWNLOAD_DIRECTX, OnDownloadDirectX)
    ON_COMMAND(ID_DOWNLOAD_WMF, OnDownloadWindowsMedia)
    ON_COMMAND(ID_DOWNLOAD_DIVX, OnDownloadDivx)
    ON_COMMAND(ID_DOWNLOAD_QUICKTIME, OnDownloadQuickTime)
END_MESSAGE_MAP()

CLumetraApp::CLumetraApp()
{
    GetApplicationId().SetId(CConversionPanel::kLumetraApplicationId);
    SetSplashBitmap(IDB_SPLASH);
}

BOOL CLumetraApp::InitInstance()
{
    // The graph engine creates the filters by class id: an installed program that was never
    // registered (or moved) registers its modules before the system is built.
    UFilterModules::RegisterMissing();
    if (!CHalvexDirectShowApp::InitInstance())
        return FALSE;
    AfxEnableControlContainer();
    Enable3dControls();

    auto* frame = new CLumetraFrame; // deletes itself when its window is destroyed
    m_pMainWnd = frame;
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, nullptr)) {
        m_pMainWnd = nullptr;
        return FALSE;
    }
    frame->SendMessage(WM_SETICON, kIconBig, reinterpret_cast<LPARAM>(LoadIcon(IDR_MAINFRAME)));
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    if (!mStartFiles.empty())
        frame->GetView().AddFiles(mStartFiles);
    mStartFiles.clear();
    return TRUE;
}
