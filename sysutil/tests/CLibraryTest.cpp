#include "sysutil/CLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/win32/Modules.h"
#include "sysutil/CTracer.h"
#include "testsupport/TempHome.h"

namespace {

// A real shared object of the build, found beside the test program.
std::string BuiltLibrary()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libktaudio.so")
        .string();
}

TEST(CLibraryTest, LoadsOnDemandAndResolvesSymbols)
{
    const std::string path = BuiltLibrary();
    ASSERT_TRUE(std::filesystem::exists(path));
    CLibrary library(path.c_str());
    EXPECT_EQ(library.GetModule(), nullptr); // nothing loaded before it is asked for
    EXPECT_STREQ(library.GetFilePath(), path.c_str());
    ASSERT_TRUE(library.LoadLibraryA());
    EXPECT_TRUE(library.LoadLibraryA());

    CLibrary math("libm.so.6"); // found by the loader's search, like a runtime loaded by name
    ASSERT_TRUE(math.LoadLibraryA());
    auto cosine = reinterpret_cast<double (*)(double)>(GetProcAddress(math.GetModule(), "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
}

TEST(CLibraryTest, AFailedLoadIsNotTriedAgain)
{
    const std::string dir = kttest::MakeTempDir();
    const std::string path = dir + "/libLater.so";
    CLibrary library;
    library.Load(path.c_str());
    EXPECT_FALSE(library.LoadLibraryA());
    // The library appears afterwards: a second try would now succeed, but none is made.
    std::filesystem::copy_file(BuiltLibrary(), path);
    EXPECT_FALSE(library.LoadLibraryA());
    CLibrary fresh(path.c_str());
    EXPECT_TRUE(fresh.LoadLibraryA());
    kttest::RemoveTree(dir);
}

TEST(CLibraryTest, LongPathsAreKeptWhole)
{
    std::string path = "/";
    while (path.size() < 400)
        path += "a-long-folder-name/";
    path += "lib.so";
    CLibrary library(path.c_str());
    EXPECT_EQ(std::string(library.GetFilePath()), path);
}

TEST(CTracerTest, TheFirstTracerIsTheCurrentOne)
{
    ASSERT_EQ(CTracer::sTracer, nullptr);
    auto* first = new CTracer;
    EXPECT_EQ(CTracer::sTracer, first);
    auto* second = new CTracer;
    EXPECT_EQ(CTracer::sTracer, first);
    CTracer::Trace("text"); // goes nowhere, harmlessly
    EXPECT_FALSE(second->LoadLibraryA());
    delete second;
    EXPECT_EQ(CTracer::sTracer, first);
    delete first;
    EXPECT_EQ(CTracer::sTracer, nullptr);
    CTracer::Trace("no tracer");
}

} // namespace
