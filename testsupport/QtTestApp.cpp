#include "testsupport/QtTestApp.h"

#include <QApplication>

namespace kttest {

bool EnsureQtApp()
{
    // Kept for the whole process: windows made by tests may outlive any one test.
    static QApplication* app = [] {
        static int argc = 1;
        static char name[] = "lumetra_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return app != nullptr;
}

} // namespace kttest
