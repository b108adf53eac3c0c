/*
 * Starts child processes with posix_spawn and reports their end through waitable objects.
 * CreateProcessA turns the command line into an argument list, prepares folder, environment and
 * standard descriptors, spawns the program, then hands the new object to a detached thread and to
 * two handles. That thread waits for the child, stores its exit code and signals the object, which
 * GetExitCodeProcess reads through a handle. The exit code and the signalled state change together
 * under WaitLock().
 */
#include "platform/win32/Process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/win32/FileObject.h"
#include "platform/win32/KernelObject.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/Threads.h"
#include "platform/win32/UserFolder.h"

extern char** environ;

namespace {

// Shared by the reaper thread and the handles made for it, so it outlives closed handles until the
// child has been collected.
class ProcessObject : public ktwin32::SignalObject {
public:
    explicit ProcessObject(pid_t pid)
        : SignalObject(ktwin32::ObjectKind::Process, true, false), pid(pid)
    {}
    const pid_t pid;
    DWORD exitCode = STILL_ACTIVE; // guarded by WaitLock()
};

// Collects the child and signals its object; runs on a thread of its own for each child.
void Reap(std::shared_ptr<ProcessObject> process)
{
    int status = 0;
    pid_t done;
    do {
        done = waitpid(process->pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    // Stays 0xFFFFFFFF when waitpid fails for a reason other than an interruption. A child that
    // calls exit(3) gives 3, one killed by signal 9 gives 128 + 9 = 137.
    DWORD code = 0xFFFFFFFF;
    if (done == process->pid) {
        if (WIFEXITED(status))
            code = static_cast<DWORD>(WEXITSTATUS(status));
        else if (WIFSIGNALED(status))
            code = 128u + static_cast<DWORD>(WTERMSIG(status));
    }
    std::lock_guard<std::mutex> lock(ktwin32::WaitLock());
    // Stored before signalling and under the same lock, so a waiter that wakes finds the final
    // code and not STILL_ACTIVE.
    process->exitCode = code;
    process->SetSignaledLocked(true);
}

std::vector<std::string> EnvironmentBlock(const char* block)
{
    std::vector<std::string> entries;
    // Steps from text to text until one is empty. A block that starts with a zero gives no
    // entries, so the child gets an empty environment rather than the caller's.
    for (const char* entry = block; *entry; entry += std::strlen(entry) + 1)
        entries.emplace_back(entry);
    return entries;
}

// The pointers lead into the strings themselves: texts must outlive the result and not be changed
// or grown meanwhile. The closing null is the end mark that argv and envp need.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// Owns the spawn's file actions for the length of one call.
struct FileActions {
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
    posix_spawn_file_actions_t actions;
};

} // namespace

std::vector<std::string> SplitCommandLine(const char* commandLine)
{
    std::vector<std::string> arguments;
    if (!commandLine)
        return arguments;
    const char* c = commandLine;
    for (;;) {
        while (*c == ' ' || *c == '\t')
            ++c;
        if (!*c)
            break;
        // Begun before any quote is read, so a bare "" still yields an empty argument.
        std::string argument;
        bool quoted = false;
        while (*c && (quoted || (*c != ' ' && *c != '\t'))) {
            if (*c == '\\') {
                size_t backslashes = 0;
                while (*c == '\\') {
                    ++backslashes;
                    ++c;
                }
                if (*c == '"') {
                    // Each pair before a quote gives one backslash, and an odd one left over makes
                    // the quote literal: three and a quote give \" in the argument. With two, one
                    // backslash is added and the quote is left for the next round, where it opens
                    // or closes quoting.
                    argument.append(backslashes / 2, '\\');
                    if (backslashes % 2) {
                        argument += '"';
                        ++c;
                    }
                } else {
                    argument.append(backslashes, '\\');
                }
            } else if (*c == '"') {
                if (quoted && c[1] == '"') { // "" inside quotes is one quote
                    argument += '"';
                    c += 2;
                } else {
                    // Quotes group without ending the argument: ab"c d"e becomes the single
                    // argument abc de. An unclosed quote runs to the end of the line.
                    quoted = !quoted;
                    ++c;
                }
            } else {
                argument += *c++;
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES,
                    LPSECURITY_ATTRIBUTES, BOOL, DWORD creationFlags, LPVOID environment,
                    LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation)
{
    if (!processInformation)
        return Fail(ERROR_INVALID_PARAMETER);
    *processInformation = PROCESS_INFORMATION{};
    if (creationFlags & CREATE_SUSPENDED)
        return Fail(ERROR_NOT_SUPPORTED);
    std::vector<std::string> arguments = SplitCommandLine(commandLine);
    std::string program = applicationName && *applicationName ? std::string(applicationName)
                          : arguments.empty()                 ? std::string()
                                                              : arguments[0];
    if (program.empty())
        return Fail(ERROR_FILE_NOT_FOUND);
    // With only applicationName given, the program name serves as argv[0].
    if (arguments.empty())
        arguments.push_back(program);
    std::vector<char*> argv = Pointers(arguments);
    std::vector<std::string> environmentTexts;
    std::vector<char*> envp;
    if (environment) {
        environmentTexts = EnvironmentBlock(static_cast<const char*>(environment));
        envp = Pointers(environmentTexts);
    }

    FileActions files;
    if (currentDirectory && *currentDirectory) {
        if (posix_spawn_file_actions_addchdir_np(&files.actions, currentDirectory) != 0)
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    // Keep the file objects alive until the child has its copies of the descriptors.
    std::shared_ptr<ktwin32::FileObject> standard[3];
    if (startupInfo && (startupInfo->dwFlags & STARTF_USESTDHANDLES)) {
        const HANDLE handles[3] = {startupInfo->hStdInput, startupInfo->hStdOutput,
                                   startupInfo->hStdError};
        for (int i = 0; i < 3; ++i) {
            // A null or invalid entry leaves that stream as the child inherits it.
            if (!handles[i] || handles[i] == INVALID_HANDLE_VALUE)
                continue;
            standard[i] =
                ktwin32::LookupHandleOf<ktwin32::FileObject>(handles[i], ktwin32::ObjectKind::File);
            if (!standard[i])
                return FALSE;
            // The index is also the descriptor number: 0 input, 1 output, 2 error.
            posix_spawn_file_actions_adddup2(&files.actions, standard[i]->Descriptor(), i);
        }
    }

    if (program.find('/') == std::string::npos) {
        // As Windows looks in the program's own folder before the search path.
        const std::string beside = GetProgramFilePath(program.c_str());
        if (access(beside.c_str(), X_OK) == 0)
            program = beside;
    }
    pid_t pid = 0;
    // Tested again because program may have just become a path; only a bare name goes through
    // PATH.
    const bool search = program.find('/') == std::string::npos;
    const int result = search ? posix_spawnp(&pid, program.c_str(), &files.actions, nullptr,
                                             argv.data(), environment ? envp.data() : environ)
                              : posix_spawn(&pid, program.c_str(), &files.actions, nullptr,
                                            argv.data(), environment ? envp.data() : environ);
    if (result != 0) {
        // The spawn functions return the error number instead of setting errno, so result is what
        // gets translated.
        SetLastError(Win32ErrorFromErrnoForPath(result, search ? nullptr : program.c_str()));
        return FALSE;
    }
    auto process = std::make_shared<ProcessObject>(pid);
    // The child may exit before the handles below exist; nothing is lost, since its code and
    // signal are kept in the object.
    std::thread(&Reap, process).detach();
    processInformation->hProcess = ktwin32::AddHandle(process);
    processInformation->hThread = ktwin32::AddHandle(process);
    processInformation->dwProcessId = static_cast<DWORD>(pid);
    processInformation->dwThreadId =
        static_cast<DWORD>(pid); // a child's main thread has the process's id
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode)
{
    if (!exitCode)
        return Fail(ERROR_INVALID_PARAMETER);
    // The pseudo-handle is answered before the table lookup; the caller is evidently still
    // running.
    if (process == GetCurrentProcess()) {
        *exitCode = STILL_ACTIVE;
        return TRUE;
    }
    auto object = ktwin32::LookupHandleOf<ProcessObject>(process, ktwin32::ObjectKind::Process);
    if (!object)
        return FALSE;
    // Reap writes the code from another thread under this lock. Exit statuses reach at most 255,
    // so none can be mistaken for STILL_ACTIVE, which is 259 in Win32.
    std::lock_guard<std::mutex> lock(ktwin32::WaitLock());
    *exitCode = object->exitCode;
    return TRUE;
}

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }
