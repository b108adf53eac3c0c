// The program's entry: the Qt application that carries every window, then MFC's entry with the
// files named on the command line (a file manager's "Open with" passes them so).
#include <QApplication>

#include <filesystem>
#include <string>
#include <vector>

#include "app/CLumetraApp.h"
#include "platform/user/Styles.h"

namespace {
CLumetraApp theApp; // the one application object, constructed at load
} // namespace

CLumetraApp& GetLumetraApp() { return theApp; }

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    QApplication::setApplicationName("lumetra");
    QApplication::setDesktopFileName("lumetra");
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '\0') {
            std::error_code error;
            const std::filesystem::path absolute = std::filesystem::absolute(argv[i], error);
            files.push_back(error ? std::string(argv[i]) : absolute.string());
        }
    theApp.SetStartFiles(std::move(files));
    static char emptyCommandLine[] = "";
    return AfxWinMain(nullptr, nullptr, emptyCommandLine, SW_SHOW);
}
