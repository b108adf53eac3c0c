#pragma once
// StFilterRegistration: registers the engine's filter modules (the ".ax" files in the program's
// folder) with the platform's regsvr32, one process per module, started from an argument list
// and never through a shell; the processes are not waited for. User-interface thread.
#include <string>

class CPath;

class StFilterRegistration {
public:
    // Registers every module of the program's folder.
    StFilterRegistration();
    StFilterRegistration(const StFilterRegistration&) = delete;
    StFilterRegistration& operator=(const StFilterRegistration&) = delete;
    virtual ~StFilterRegistration() = default;

    // Runs command for the file, or for every path inside a folder (path borrowed).
    void Execute(const char* command, CPath* path);

    // command followed by the path as one argument, quoted by the rules the process starter
    // splits by, whatever quotes, backslashes or spaces the path holds.
    static std::string MakeCommandLine(const char* command, const std::string& path);
};
