/*
 * Does all its work while the object is constructed: the program's folder is filled with its "ax"
 * files and passed to Execute, which calls itself for each path inside a folder and starts a
 * process for a single file. MakeCommandLine supplies the text for each process.
 */
#include "graph/system/StFilterRegistration.h"

#include <vector>

#include "appkit/CPath.h"
#include "appkit/UDirectoryUtils.h"
#include "platform/user/Styles.h"
#include "platform/win32/Process.h"

StFilterRegistration::StFilterRegistration()
{
    CDirectoryPath folder;
    folder.SetFilePath(UDirectoryUtils::GetAppDirectory().GetString());
    folder.Populate("ax");
    Execute("regsvr32 /s ", &folder);
}

std::string StFilterRegistration::MakeCommandLine(const char* command, const std::string& path)
{
    std::string line = command != nullptr ? command : "";
    line += '"';
    size_t backslashes = 0;
    for (char c : path) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled and the quote escaped; elsewhere they stand.
        line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, '\\'); // before the closing quote
    line += '"';
    return line;
}

void StFilterRegistration::Execute(const char* command, CPath* path)
{
    if (path == nullptr)
        return;
    if (path->IsDir()) {
        auto* folder = dynamic_cast<CDirectoryPath*>(path);
        for (int i = 0; folder != nullptr && i < folder->GetPathCount(); ++i)
            Execute(command, folder->GetPath(i));
        return;
    }
    std::string line = MakeCommandLine(command, path->GetFilePath().GetString());
    // CreateProcessA takes the command line as a pointer to writable characters, so it gets a
    // null-ended copy of its own.
    std::vector<char> writable(line.begin(), line.end());
    writable.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, writable.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                       nullptr, nullptr, &startup, &process)) {
        // Not waited for; only the handles are let go.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}
