#pragma once
// Whole-file reads and atomic replacement for the platform's stores (INI files, the registry
// store). A replacement writes a temporary file beside the target (target + ".tmp-<pid>-<n>"),
// flushes it and renames it over the target, so a reader, or a crash at any moment, sees either
// the previous complete file or the new complete one; a temporary file left by a crash is never
// read. An update takes the target's update lock (a lock file beside it, target + ".lock", held
// with flock) for its read-modify-write, so threads and processes that write the same file take
// turns and each re-reads what the one before it wrote. Any thread may call these.
#include <string>

#include "platform/win32/WinTypes.h"

namespace ktwin32 {

// The file's bytes; false when it cannot be read (*missing tells a file that is not there).
bool ReadWholeFile(const std::string& path, std::string& content, bool* missing = nullptr);

// Replaces the file with the content; false with the last error set when it could not (the
// previous file is then untouched).
bool ReplaceFileAtomically(const std::string& path, const std::string& content);

// Held for the life of the object: the update lock of one file (the same lock across processes).
class FileUpdateLock {
public:
    explicit FileUpdateLock(const std::string& path);
    virtual ~FileUpdateLock();
    FileUpdateLock(const FileUpdateLock&) = delete;
    FileUpdateLock& operator=(const FileUpdateLock&) = delete;
    // False when the lock file could not be made (the update then goes ahead without it).
    bool IsHeld() const { return mFd >= 0; }

private:
    int mFd = -1;
};

// Test hook: called after the temporary file is complete and before it is renamed; returning
// false stops the replacement there, as a crash at that moment would (the temporary file stays).
using ReplaceInterruption = bool (*)(const std::string& temporaryPath);
ReplaceInterruption SetReplaceInterruption(ReplaceInterruption hook);

} // namespace ktwin32
