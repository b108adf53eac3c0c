/*
 * Brings up what a media program needs once the base application has started, and takes it down
 * again in reverse order. InitInstance leaves the COM scope and the system in member pointers, and
 * ExitInstance finds them there. The download commands touch neither; each passes one page address
 * to the shell.
 */
#include "graph/app/CHalvexDirectShowApp.h"

#include "appkit/UShellUtils.h"
#include "appkit/UWebAddresses.h"
#include "graph/system/CWindowsMediaSystem.h"
#include "graph/system/UDirectShowInterface.h"
#include "platform/mfc/MessageMap.h"

// The class's own map has no entries; commands go on to the framework's.
const AFX_MSGMAP* CHalvexDirectShowApp::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP* CHalvexDirectShowApp::GetThisMessageMap()
{
    // The all-zero entry is the end mark at which MFC's search of a map stops, so a new entry must
    // go before it.
    static const AFX_MSGMAP_ENTRY kEntries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP kMap = {&CHalvexApp::GetThisMessageMap, &kEntries[0]};
    return &kMap;
}

CHalvexDirectShowApp::CHalvexDirectShowApp() = default;

CHalvexDirectShowApp::~CHalvexDirectShowApp() = default;

BOOL CHalvexDirectShowApp::InitInstance()
{
    if (!CHalvexApp::InitInstance())
        return FALSE;
    mComScope = new StDirectShow;
    mSystem = new CWindowsMediaSystem;
    // A FALSE here leaves both objects held. MFC calls ExitInstance after a failed InitInstance
    // too, and that frees them.
    return UDirectShowInterface::CheckValidVersion(mNeedsWindowsMediaFormat) ? TRUE : FALSE;
}

int CHalvexDirectShowApp::ExitInstance()
{
    // The system goes first so that its destructor still runs inside the COM scope.
    if (mSystem != nullptr) {
        delete mSystem;
        mSystem = nullptr;
    }
    if (mComScope != nullptr) {
        delete mComScope;
        mComScope = nullptr;
    }
    return CHalvexApp::ExitInstance();
}

void CHalvexDirectShowApp::DownloadDirectShow()
{
    UShellUtils::Open(UWebAddresses::GetDxDownloadAddress());
}

void CHalvexDirectShowApp::DownloadWindowsMediaFormat()
{
    UShellUtils::Open(UWebAddresses::GetWmfDownloadAddress());
}

void CHalvexDirectShowApp::DownloadAspi()
{
    UShellUtils::Open(UWebAddresses::GetAspiDownloadAddress());
}

void CHalvexDirectShowApp::DownloadOggVorbis()
{
    UShellUtils::Open(UWebAddresses::GetOggVorbisDownloadAddress());
}

void CHalvexDirectShowApp::DownloadAc3Decoder()
{
    UShellUtils::Open(UWebAddresses::GetAc3DownloadAddress());
}

void CHalvexDirectShowApp::DownloadDivxCodec()
{
    UShellUtils::Open(UWebAddresses::GetDivxDownloadAddress());
}

void CHalvexDirectShowApp::DownloadQuickTime()
{
    UShellUtils::Open(UWebAddresses::GetQuickTimeDownloadAddress());
}

void CHalvexDirectShowApp::DownloadTtsEngine()
{
    UShellUtils::Open(UWebAddresses::GetTtsEngineDownloadAddress());
}
