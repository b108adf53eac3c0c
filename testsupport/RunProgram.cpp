/*
 * Spawns the program as a child process with this process's environment and blocks until that
 * child ends.
 */
#include "testsupport/RunProgram.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace kttest {

int RunProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // posix_spawnp finds the end of the list by this null; the pointers borrow the caller's
    // strings.
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace kttest
