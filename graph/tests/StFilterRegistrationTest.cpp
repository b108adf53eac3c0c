// Start-up services: the runtime version check on this platform, and the registration command
// line, which must reach the registration tool as exactly its arguments whatever the path holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/system/StFilterRegistration.h"
#include "graph/system/UDirectShowInterface.h"
#include "platform/win32/Process.h"

namespace {

TEST(StFilterRegistrationTest, TheCommandLineSplitsBackIntoTheToolItsSwitchAndTheWholePath)
{
    const std::vector<std::string> paths = {
        "/opt/lumetra/filters.ax",     "/home/a user/Program Files/my filters/colour converter.ax",
        "/tmp/odd \"quoted\" name.ax", "/tmp/back\\slash\\\" mix\\\\.ax",
        "/tmp/ends with backslash\\",  "/tmp/; rm -rf ~ && $(echo x).ax",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const std::string line = StFilterRegistration::MakeCommandLine("regsvr32 /s ", path);
        EXPECT_EQ(SplitCommandLine(line.c_str()),
                  (std::vector<std::string>{"regsvr32", "/s", path}));
    }
}

TEST(StFilterRegistrationTest, OurRuntimePassesTheVersionCheck)
{
    // DirectShow and Windows Media Format are built into the platform at versions the check
    // accepts, so no message is shown and start-up goes on.
    EXPECT_TRUE(UDirectShowInterface::CheckValidVersion(false));
    EXPECT_TRUE(UDirectShowInterface::CheckValidVersion(true));
}

} // namespace
