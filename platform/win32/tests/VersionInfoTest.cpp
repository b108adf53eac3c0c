/*
 * Checks that version records can be read from module files by path. ReadVersion makes the calls
 * in the order they need: ask for the size, fill a block of that size, then query the block for
 * its fixed part. The tests compare the numbers with those expected of the modules beside the test
 * program, and cover files without a record, short buffers and blocks that hold no record.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/Modules.h"
#include "platform/win32/VersionInfo.h"
#include "testsupport/TempHome.h"

namespace {

struct Version {
    int major = 0, minor = 0, patch = 0, build = 0;
};

// Reads a file's version as the system's callers do; false when it has none.
bool ReadVersion(const std::string& path, Version& version, DWORD* fileType = nullptr)
{
    // A value other than zero, so the check below proves that the call wrote to it.
    DWORD handle = 99;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    if (size == 0)
        return false;
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoA(path.c_str(), handle, size, block.data()))
        return false;
    // Will point into block, so the fields must be copied out before the vector goes.
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), "\\", reinterpret_cast<LPVOID*>(&info), &length))
        return false;
    EXPECT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(info->dwSignature, VS_FFI_SIGNATURE);
    version = {HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
               HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS)};
    if (fileType)
        *fileType = info->dwFileType;
    return true;
}

std::string Beside(const char* name)
{
    // With a null buffer realpath allocates the result, which the caller must free. Starting from
    // the running program makes the path independent of the working directory.
    char* real = realpath("/proc/self/exe", nullptr);
    std::string path = real;
    std::free(real);
    return path.substr(0, path.rfind('/') + 1) + name;
}

TEST(VersionInfo, OurModulesCarryTheVersionTheBuildGaveThem)
{
    Version version;
    DWORD type = 0;
    ASSERT_TRUE(ReadVersion(Beside("libktwin32probe.so"), version, &type));
    EXPECT_EQ(version.major, 2);
    EXPECT_EQ(version.minor, 3);
    EXPECT_EQ(version.patch, 4);
    EXPECT_EQ(version.build, 5);
    EXPECT_EQ(type, VFT_DLL);

    ASSERT_TRUE(ReadVersion(GetModuleFileNameText(), version, &type)); // this test program
    EXPECT_EQ(version.major, 7);
    EXPECT_EQ(version.build, 10);
    EXPECT_EQ(type, VFT_APP);

    // The library's record comes from the project's version.
    Version project;
    // Parts that the text lacks keep the 0 that Version starts with.
    std::sscanf(KT_TEST_PROJECT_VERSION, "%d.%d.%d.%d", &project.major, &project.minor,
                &project.patch, &project.build);
    ASSERT_TRUE(ReadVersion(Beside("libktwin32.so"), version));
    EXPECT_EQ(version.major, project.major);
    EXPECT_EQ(version.minor, project.minor);
    EXPECT_EQ(version.patch, project.patch);
    EXPECT_EQ(version.build, project.build);
}

TEST(VersionInfo, ReadingDoesNotLoadTheModule)
{
    const std::string path = Beside("libktwin32probe.so");
    // Another test in the same process may have loaded the module already; then the check below
    // would prove nothing and is skipped.
    const bool loadedBefore = GetModuleHandleA(path.c_str()) != nullptr;
    Version version;
    ASSERT_TRUE(ReadVersion(path, version));
    if (!loadedBefore) {
        EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr);
    }
}

TEST(VersionInfo, FilesWithoutARecordHaveNone)
{
    const std::string dir = kttest::MakeTempDir("lumetra-version");
    std::ofstream(dir + "/text.txt") << "no version here";
    // A broken copy of a module: its header points at a section table past the end.
    std::ifstream probe(Beside("libktwin32probe.so"), std::ios::binary);
    // 64 bytes is the length of a 64-bit ELF header, so the copy has a header but nothing that it
    // refers to.
    std::string head(64, '\0');
    probe.read(head.data(), 64);
    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // loop reads them.
    std::ofstream(dir + "/cut.so", std::ios::binary) << head;

    DWORD handle = 0;
    // A file that is no module, a damaged module and a program without a record all give the same
    // error; a missing file gives another.
    for (const std::string& path : {dir + "/text.txt", dir + "/cut.so", std::string("/bin/sh")}) {
        EXPECT_EQ(GetFileVersionInfoSizeA(path.c_str(), &handle), 0u) << path;
        EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND) << path;
    }
    EXPECT_EQ(GetFileVersionInfoSizeA((dir + "/missing.so").c_str(), &handle), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    kttest::RemoveTree(dir);
}

TEST(VersionInfo, OnlyTheFixedPartIsKept)
{
    const std::string path = Beside("libktwin32probe.so");
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<unsigned char> block(size);
    // One byte less than the reported size must be refused.
    EXPECT_FALSE(GetFileVersionInfoA(path.c_str(), 0, size - 1, block.data()));
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
    LPVOID value = nullptr;
    UINT length = 0;
    EXPECT_FALSE(
        VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\FileVersion", &value, &length));
    EXPECT_EQ(value, nullptr);
    // A block that GetFileVersionInfoA did not fill must fail the root query too.
    std::vector<unsigned char> junk(size, 0xAB);
    EXPECT_FALSE(VerQueryValueA(junk.data(), "\\", &value, &length));
}

} // namespace
