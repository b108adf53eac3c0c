/*
 * Creates uniquely named folders and points LUMETRA_HOME at one while a TempHome lives. The
 * variable belongs to the whole process, so nested TempHome objects must go in reverse order of
 * their making.
 */
#include "testsupport/TempHome.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace kttest {

std::string MakeTempDir(const char* prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("cannot make a temporary folder");
    return buffer.data();
}

void RemoveTree(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

TempHome::TempHome() : mPath(MakeTempDir("lumetra-home"))
{
    if (const char* previous = std::getenv("LUMETRA_HOME")) {
        mPrevious = previous;
        mHadPrevious = true;
    }
    setenv("LUMETRA_HOME", mPath.c_str(), 1);
}

TempHome::~TempHome()
{
    if (mHadPrevious)
        setenv("LUMETRA_HOME", mPrevious.c_str(), 1);
    else
        unsetenv("LUMETRA_HOME");
    RemoveTree(mPath);
}

} // namespace kttest
