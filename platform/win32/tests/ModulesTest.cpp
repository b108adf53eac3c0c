/*
 * Checks how modules are loaded, found by name and traced back to their files. Executable and
 * ProbePath work out the expected paths independently, from /proc/self/exe, and the tests compare
 * them with what the module calls report. The loader tests use a small probe library that must lie
 * beside the test program, and they pair their successful loads with FreeLibrary.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/Modules.h"

namespace {

// Gives an empty text if the link cannot be resolved; free accepts the null pointer of that case.
std::string Executable()
{
    char* real = realpath("/proc/self/exe", nullptr);
    std::string path = real ? real : "";
    std::free(real);
    return path;
}

TEST(ModuleNames, TheExecutablesPathIsGivenWholeOrNotAtAll)
{
    const std::string expected = Executable();
    std::vector<char> buffer(expected.size() + 1);
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size())),
              expected.size());
    EXPECT_EQ(std::string(buffer.data()), expected);
    // One byte short: no cut path, an empty text and the error.
    buffer.assign(expected.size(), 'x');
    // The buffer was filled with x, so a zero in its first byte shows that the call emptied it.
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size())), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(GetModuleFileNameText(), expected);
    EXPECT_EQ(GetModuleFileNameText(GetModuleHandleA(nullptr)), expected);
    EXPECT_STREQ(GetModulePath(nullptr), expected.c_str());
}

TEST(ModuleNames, AnAddressNamesTheSharedObjectThatHoldsIt)
{
    // GetTickCount-free probe: a function of ktwin32 lives in libktwin32.so beside the test.
    const std::string path = GetModulePathOfAddress(reinterpret_cast<const void*>(&LoadLibraryA));
    ASSERT_FALSE(path.empty());
    EXPECT_NE(path.find("libktwin32.so"), std::string::npos) << path;
    // Executable is compiled into the test program itself, so its address leads to the program's
    // path and not to a library.
    EXPECT_EQ(GetModulePathOfAddress(reinterpret_cast<const void*>(&Executable)), Executable());
}

} // namespace

namespace {

// Replaces the program's name with the library's: /a/b/test gives /a/b/libktwin32probe.so.
std::string ProbePath()
{
    const std::string exe = Executable();
    return exe.substr(0, exe.rfind('/')) + "/libktwin32probe.so";
}

using Answer = int (*)();

TEST(Modules, LoadsResolvesAndFreesASharedObject)
{
    const std::string path = ProbePath();
    HMODULE module = LoadLibraryA(path.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_GT(reinterpret_cast<uintptr_t>(module), 32u); // the legacy success test
    FARPROC symbol = GetProcAddress(module, "KtProbeAnswer");
    ASSERT_NE(symbol, nullptr);
    // FARPROC has no useful signature, so the pointer is cast to the probe's real one before the
    // call.
    EXPECT_EQ(reinterpret_cast<Answer>(symbol)(), 42);
    EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetModuleFileNameText(module), path);
    EXPECT_EQ(GetModuleHandleA(path.c_str()), module);

    HMODULE again = LoadLibraryA(path.c_str()); // counted: one free each
    EXPECT_EQ(again, module);
    EXPECT_TRUE(FreeLibrary(again));
    // One of two loads has been freed, so the module still answers. The next free is the last, and
    // one more is refused because the handle is no longer valid.
    EXPECT_EQ(GetModuleFileNameText(module), path);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(FreeLibrary(module));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// A Windows name is matched without regard to case and gets the lib prefix and the .so ending, so
// both spellings reach the probe library.
TEST(Modules, WindowsNamesMapToOurSharedObjects)
{
    for (const char* name : {"ktwin32probe.dll", "KTWIN32PROBE.DLL"}) {
        HMODULE module = LoadLibraryA(name);
        ASSERT_NE(module, nullptr) << name;
        EXPECT_EQ(GetModuleFileNameText(module), ProbePath());
        FreeLibrary(module);
    }
    EXPECT_EQ(LoadLibraryA("nosuchmodule.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(LoadLibraryA("/no/such/file.so"), nullptr);
    EXPECT_EQ(LoadLibraryA(""), nullptr);
}

TEST(Modules, ALibraryTheLoaderBroughtInIsFoundByItsWindowsName)
{
    // The test links libktwin32.so: it is loaded without any LoadLibraryA.
    HMODULE module = GetModuleHandleA("ktwin32.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_NE(GetModuleFileNameText(module).find("libktwin32.so"), std::string::npos);
    EXPECT_EQ(GetModuleFileNameText(module),
              GetModulePathOfAddress(reinterpret_cast<const void*>(&LoadLibraryA)));
    EXPECT_EQ(GetModuleHandleA("ktnotloaded.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

// The names must give a handle above 32, since older callers treat values up to 32 as failure, and
// the handle must also accept FreeLibrary.
TEST(Modules, TheCheckedRuntimeModulesAnswerPresent)
{
    for (const char* name : {"DDRAW.DLL", "D3D8.DLL", "dpnhpast.dll", "ddraw.dll"}) {
        HMODULE module = LoadLibraryA(name);
        EXPECT_GT(reinterpret_cast<uintptr_t>(module), 32u) << name;
        EXPECT_NE(GetModuleHandleA(name), nullptr) << name;
        EXPECT_TRUE(FreeLibrary(module));
    }
}

TEST(Modules, AMappedNameLoadsItsFile)
{
    // The mapping has to be in place before the load. It is set in lower case and used in upper
    // case, so the lookup ignores case. Finding the probe's export proves which file was loaded.
    SetModuleNameMapping("wmvcore.dll", "libktwin32probe.so");
    HMODULE module = LoadLibraryA("WMVCORE.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_NE(GetProcAddress(module, "KtProbeAnswer"), nullptr);
    FreeLibrary(module);
}

} // namespace
