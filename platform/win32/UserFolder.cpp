/*
 * Works out two folders from the environment and the executable's path, keeping no state between
 * calls. The user's folder comes from the first usable of three variables, loses its trailing
 * slashes and is then created, so asking for it may write to the disk. The program's folder is cut
 * from the running module's path, and nothing is created for it.
 */
#include "platform/win32/UserFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/win32/Modules.h"

namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Creates the folder and every missing one above it; true when it exists as a folder afterwards.
bool MakeFolders(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    // mkdir makes one level only, so the parents come first: for /a/b/c with only /a present, the
    // recursion makes /a/b. A slash at index 0 ends it.
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash)))
        return false;
    // EEXIST passes because another thread or process may make the folder after the stat above.
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::string GetUserFolder()
{
    std::string folder = Env("LUMETRA_HOME");
    if (folder.empty()) {
        const std::string config = Env("XDG_CONFIG_HOME");
        if (!config.empty() && config[0] == '/') { // relative values are to be ignored
            folder = config + "/lumetra";
        } else {
            const std::string home = Env("HOME");
            if (home.empty())
                return std::string();
            folder = home + "/.config/lumetra";
        }
    }
    folder = WithoutTrailingSlashes(folder);
    return MakeFolders(folder) ? folder : std::string();
}

std::string GetUserFilePath(const char* name) { return GetUserFolder() + "/" + (name ? name : ""); }

std::string GetProgramFolder()
{
    std::string program = GetModuleFileNameText(nullptr);
    const size_t slash = program.find_last_of('/');
    if (slash == std::string::npos)
        return std::string(".");
    // /opt/app/player gives /opt/app; /player keeps its one slash and gives the root.
    program.resize(slash == 0 ? 1 : slash);
    return program;
}

std::string GetProgramFilePath(const char* name)
{
    const std::string folder = GetProgramFolder();
    return (folder == "/" ? folder : folder + "/") + (name ? name : "");
}
