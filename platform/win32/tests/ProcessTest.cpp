/*
 * Checks how a command line is split and how child processes are started, waited for and read. The
 * Run helper sends a child's output to a file, waits for the child to end and returns the text, so
 * the tests can compare exactly what the program received. Tests of a running child or a failed
 * start call CreateProcessA directly, because Run expects a start that succeeds and a child that
 * ends.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/Files.h"
#include "platform/win32/Process.h"
#include "testsupport/TempHome.h"

namespace {

TEST(CommandLines, SplitByTheWindowsRules)
{
    struct Case {
        const char* line;
        std::vector<std::string> arguments;
    };
    // Quotes join text without ending an argument, so x"y z"w is one argument. An empty pair of
    // quotes still counts as an argument, blanks alone give none, and a doubled quote inside
    // quotes stands for one quote.
    const Case cases[] = {
        {"a b\t c", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"y z\"w", {"xy zw"}},
        {R"(a\\\"b)", {R"(a\"b)"}},     // 3 backslashes + quote: one backslash and a quote
        {R"("a\\" b)", {R"(a\)", "b"}}, // 2 backslashes + quote: one backslash, the quote closes
        {R"(a\b\\c)", {R"(a\b\\c)"}},   // backslashes before other characters stay
        {"\"\"", {""}},
        {"  ", {}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << c.line;
}

// Provides a temporary folder for the output file and removes it after the test.
class ProcessTest : public ::testing::Test {
protected:
    void TearDown() override { kttest::RemoveTree(mDir); }

    // Runs the command line with its output into a file and returns the output; exitCode gets the
    // status.
    std::string Run(const char* application, const std::string& commandLine,
                    DWORD* exitCode = nullptr, const char* environment = nullptr,
                    const char* folder = nullptr)
    {
        const std::string outPath = mDir + "/out.txt";
        HANDLE out =
            CreateFileA(outPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        // The helper returns a string, and ASSERT macros work just in functions returning void, so
        // EXPECT is used and a failed start returns early.
        EXPECT_NE(out, INVALID_HANDLE_VALUE);
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = out;
        PROCESS_INFORMATION info{};
        // CreateProcessA takes a writable command line, so it gets a copy and the caller's text
        // stays as it is.
        std::string line = commandLine;
        const BOOL started =
            CreateProcessA(application, line.data(), nullptr, nullptr, FALSE, 0,
                           const_cast<char*>(environment), folder, &startup, &info);
        CloseHandle(out);
        EXPECT_TRUE(started) << commandLine << " error " << GetLastError();
        if (!started)
            return std::string();
        // The wait comes before the exit code and the output are read, as both are complete only
        // once the child has ended. The limit of 20 seconds keeps a hanging child from blocking
        // the tests for good.
        EXPECT_EQ(WaitForSingleObject(info.hProcess, 20000), WAIT_OBJECT_0);
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
        if (exitCode)
            *exitCode = code;
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
        std::ifstream in(outPath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string mDir = kttest::MakeTempDir("lumetra-process");
};

// Semicolon, $HOME and backquotes would mean something to a shell. They must come back from echo
// as plain text, and the marker file must not appear.
TEST_F(ProcessTest, ArgumentsReachTheProgramAsTheyAreWithNoShell)
{
    const std::string marker = mDir + "/made-by-a-shell";
    const std::string output =
        Run(nullptr, "/bin/echo \"one two\" ; touch " + marker + " $HOME `id`");
    EXPECT_EQ(output, "one two ; touch " + marker + " $HOME `id`\n");
    std::ifstream made(marker);
    EXPECT_FALSE(made.good());
}

TEST_F(ProcessTest, ExitCodesFolderEnvironmentAndPathLookup)
{
    DWORD code = 0;
    Run("/bin/sh", "sh -c \"exit 7\"", &code);
    EXPECT_EQ(code, 7u);
    Run(nullptr, "sh -c \"exit 0\"", &code); // found on PATH
    EXPECT_EQ(code, 0u);

    // The path is resolved first because pwd may print it without the links that mDir contains.
    char* real = realpath(mDir.c_str(), nullptr);
    const std::string expected = std::string(real) + "\n";
    std::free(real);
    EXPECT_EQ(Run(nullptr, "/bin/pwd", nullptr, nullptr, mDir.c_str()), expected);

    // Entries end in a zero byte and an empty entry ends the block; the literal's own terminator
    // supplies that last zero. The output holds just these two, so nothing is inherited from the
    // parent.
    static const char environment[] = "ALPHA=1\0BETA=two words\0";
    EXPECT_EQ(Run(nullptr, "/usr/bin/env", nullptr, environment), "ALPHA=1\nBETA=two words\n");
}

TEST_F(ProcessTest, AProgramBesideTheExecutableIsFoundFirst)
{
    // This test program is not on PATH; named alone it is still found in the program's folder.
    DWORD code = 99;
    // The filter limits the child to the CommandLines tests. Without it the child would run this
    // test too and start itself again and again.
    const std::string output =
        Run(nullptr, "ktwin32_kernel_tests --gtest_filter=CommandLines.* --gtest_brief=1", &code);
    EXPECT_EQ(code, 0u) << output;
}

TEST_F(ProcessTest, WaitingForARunningChildTimesOutUntilItEnds)
{
    STARTUPINFOA startup{};
    PROCESS_INFORMATION info{};
    char line[] = "/bin/sleep 30";
    ASSERT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &info));
    // The child sleeps for 30 seconds, so a wait of 50 ms has to run out.
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 50), WAIT_TIMEOUT);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    ASSERT_EQ(kill(static_cast<pid_t>(info.dwProcessId), SIGKILL), 0);
    // Waiting on the thread handle works as well: it is signalled when the process ends.
    EXPECT_EQ(WaitForSingleObject(info.hThread, 20000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    // A death by signal is reported as 128 plus its number, so SIGKILL, 9, gives 137.
    EXPECT_EQ(code, 128u + SIGKILL);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

TEST_F(ProcessTest, AMissingProgramIsReported)
{
    STARTUPINFOA startup{};
    PROCESS_INFORMATION info{};
    char line[] = "/no/such/program --flag";
    // A name with a folder in it fails on the missing folder. The bare name below is searched for
    // instead, so its error is that the file was not found.
    EXPECT_FALSE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                &startup, &info));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    char missing[] = "no-such-program-anywhere";
    EXPECT_FALSE(CreateProcessA(nullptr, missing, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                &startup, &info));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(info.hProcess, nullptr);
}

} // namespace
