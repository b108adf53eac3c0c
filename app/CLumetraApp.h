#pragma once
// CLumetraApp: the program's one application object, constructed at load. It sets the program's
// application id (42967) and splash picture, registers the engine's filter modules in the user's
// store when they are missing, makes the main frame and hands it the files named on the command
// line; About, the maker's page and the download pages are its commands. User-interface thread.
#include <string>
#include <vector>

#include "graph/app/CHalvexDirectShowApp.h"

class CLumetraApp : public CHalvexDirectShowApp {
public:
    CLumetraApp();
    ~CLumetraApp() override = default;

    BOOL InitInstance() override;

    // The files given on the command line (a file manager's "Open with"), added to the list as
    // if dropped once the frame exists. Call before InitInstance.
    void SetStartFiles(std::vector<std::string> files) { mStartFiles = std::move(files); }

protected:
    void OnAppAbout() { About(); }
    void OnHelpWeb() { Web(); }
    void OnDownloadDirectX() { DownloadDirectShow(); }
    void OnDownloadWindowsMedia() { DownloadWindowsMediaFormat(); }
    void OnDownloadDivx() { DownloadDivxCodec(); }
    void OnDownloadQuickTime() { DownloadQuickTime(); }
    DECLARE_MESSAGE_MAP()

private:
    std::vector<std::string> mStartFiles;
};

// The application object of the running program.
CLumetraApp& GetLumetraApp();
