#include "testsupport/CommaLocale.h"

#include <clocale>
#include <cstdlib>
#include <string>

#include "testsupport/RunProgram.h"
#include "testsupport/TempHome.h"

namespace kttest {
namespace {

// Asked through setlocale and given back at once: a newlocale probe of a LOCPATH locale leaves
// glibc holding memory that the leak checker reports once setlocale follows.
bool Exists(const char* name)
{
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const bool found = std::setlocale(LC_NUMERIC, name) != nullptr;
    std::setlocale(LC_NUMERIC, saved.c_str());
    return found;
}

} // namespace

CommaLocale::CommaLocale()
{
    for (const char* name :
         {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
        if (Exists(name)) {
            mName = name;
            return;
        }
    }
    mFolder = MakeTempDir("lumetra-locale");
    if (RunProgram("localedef", {"-i", "de_DE", "-f", "UTF-8", mFolder + "/de_DE.UTF-8"}) != 0)
        return;
    setenv("LOCPATH", mFolder.c_str(), 1);
    if (Exists("de_DE.UTF-8"))
        mName = "de_DE.UTF-8";
}

CommaLocale::~CommaLocale()
{
    if (mFolder.empty())
        return;
    unsetenv("LOCPATH");
    RemoveTree(mFolder);
}

} // namespace kttest
