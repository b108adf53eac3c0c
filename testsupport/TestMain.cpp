// The main of every test executable: a fresh user folder and an offscreen window system
// before anything runs, so that no test reads or writes the real user's settings.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "testsupport/TempHome.h"

int main(int argc, char** argv)
{
    const std::string home = kttest::MakeTempDir("lumetra-home");
    setenv("LUMETRA_HOME", home.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::setlocale(LC_ALL, "C");
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    kttest::RemoveTree(home);
    return result;
}
