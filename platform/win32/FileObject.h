#pragma once
// The kernel objects behind file and search handles, for the platform's own files.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/win32/KernelObject.h"
#include "platform/win32/Time.h"

namespace ktwin32 {

// An open file descriptor; closed when the last user lets go of the object.
class FileObject : public KernelObject {
public:
    FileObject(int fd, bool read, bool write, std::string path)
        : KernelObject(ObjectKind::File), mFd(fd), mRead(read), mWrite(write),
          mPath(std::move(path))
    {}
    ~FileObject() override { close(mFd); }
    int Descriptor() const { return mFd; }
    bool CanRead() const { return mRead; }
    bool CanWrite() const { return mWrite; }
    const std::string& Path() const { return mPath; }

private:
    const int mFd;
    const bool mRead;
    const bool mWrite;
    const std::string mPath;
};

// The Win32 attributes of a file described by stat (of the link's target) and its last name.
DWORD AttributesOf(const struct stat& info, const char* name);
FILETIME FileTimeOf(const struct timespec& time);

} // namespace ktwin32
