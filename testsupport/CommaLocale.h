#pragma once
// CommaLocale: a locale whose decimal sign is a comma, for the tests that show numbers are written
// and read in the C locale whatever the process's locale is: an installed one, or else one built
// with localedef into a private folder, found through LOCPATH while this object lives. The
// process's locale is not changed. One object at a time, on the test's thread.
#include <string>

namespace kttest {

class CommaLocale {
public:
    CommaLocale();
    // Removes a built locale and LOCPATH.
    virtual ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // The locale's name for setlocale or newlocale; null when none is installed or can be built.
    const char* Name() const { return mName; }

private:
    const char* mName = nullptr;
    std::string mFolder; // the built locale's folder; empty when an installed one serves
};

} // namespace kttest
