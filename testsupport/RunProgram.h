#pragma once
// Runs a program of the tests (a tool beside them, or one of the system's found through PATH when
// the name has no '/') with an argument list, never through a shell, and waits for it.
#include <string>
#include <vector>

namespace kttest {

// The program's exit status; -1 when it could not be started or did not exit normally.
int RunProgram(const std::string& program, const std::vector<std::string>& arguments);

} // namespace kttest
