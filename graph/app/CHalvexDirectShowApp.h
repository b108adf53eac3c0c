#pragma once
// CHalvexDirectShowApp: the application class of a program on the media graph engine. At start
// it opens the process's COM scope, creates the Windows Media system (the engine's whole start-up
// enumeration; it becomes CDirectShowSystem::sSystem) and checks the media runtimes; at exit it
// deletes the system, then the COM scope. It offers commands that open the download pages of
// runtimes and codecs; a program binds the ones it offers in its own message map. Owns the
// scope and the system between InitInstance and ExitInstance. User-interface thread only.
#include "appkit/CHalvexApp.h"

class CWindowsMediaSystem;

class CHalvexDirectShowApp : public CHalvexApp {
public:
    // Creates neither the scope nor the system.
    CHalvexDirectShowApp();
    ~CHalvexDirectShowApp() override;

    // The base's start-up; then COM and the system; then the runtime check, whose answer is the
    // result. FALSE from the base returns at once, with nothing made.
    BOOL InitInstance() override;
    // Deletes the system, then the COM scope (each once), then the base's exit.
    int ExitInstance() override;

    void DownloadDirectShow();
    void DownloadWindowsMediaFormat();
    void DownloadAspi();
    void DownloadOggVorbis();
    void DownloadAc3Decoder();
    void DownloadDivxCodec();
    void DownloadQuickTime();
    void DownloadTtsEngine();

    // Borrowed; null outside InitInstance to ExitInstance.
    CWindowsMediaSystem* GetSystem() const { return mSystem; }
    StDirectShow* GetComScope() const { return mComScope; }

protected:
    DECLARE_MESSAGE_MAP()

    StDirectShow* mComScope = nullptr;      // owned
    CWindowsMediaSystem* mSystem = nullptr; // owned
    bool mNeedsWindowsMediaFormat = true;
};
