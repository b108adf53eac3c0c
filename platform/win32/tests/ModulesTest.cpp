#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/Modules.h"

namespace {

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
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size())), expected.size());
    EXPECT_EQ(std::string(buffer.data()), expected);
    // One byte short: no cut path, an empty text and the error.
    buffer.assign(expected.size(), 'x');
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
    EXPECT_EQ(GetModulePathOfAddress(reinterpret_cast<const void*>(&Executable)), Executable());
}

}  // namespace
