#pragma once
// UDirectoryUtils: the program's own folder and the creation of missing folders. Paths follow
// the Linux rules ('/', case kept, no length limit); folder texts returned here end with '/'.
// Nothing here changes the process's current directory. Any thread.
#include "platform/mfc/CString.h"

class UDirectoryUtils {
public:
    virtual ~UDirectoryUtils() = default;

    // The running program file's full path.
    static CString GetAppFile();
    // The folder of the running program file, with its trailing '/'.
    static CString GetAppDirectory();
    // GetAppDirectory + name + "/".
    static CString GetAppSubDirectory(const char* name);
    // Whether the folder exists and can be entered.
    static bool Exist(const char* path);
    // Creates one folder (one trailing '/' ignored); its parent must exist.
    static bool CreateDirectoryA(const char* path);
    // Creates the folder and every missing folder above it, outermost first. False for a
    // relative name without '/' that does not exist, or when a folder cannot be made
    // (folders made before stay).
    static bool CreateDirectoryIfNotExist(const char* path);
    // Creates every missing folder above a file; false when the path has no '/'.
    static bool EstablishPath(const char* filePath);
};
