#pragma once
// Fresh, private user folders for tests. The test main points LUMETRA_HOME at one before any
// test runs; a test that needs its own clean folder makes a TempHome, which removes the folder
// and restores the previous LUMETRA_HOME when it goes out of scope.
#include <string>

namespace kttest {

// Makes a new empty folder under the system's temporary folder and returns its path.
std::string MakeTempDir(const char* prefix = "lumetra-test");

// Removes a folder and everything below it; symbolic links are removed, never followed.
void RemoveTree(const std::string& path);

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
    std::string mPrevious;
    bool mHadPrevious = false;
};

} // namespace kttest
