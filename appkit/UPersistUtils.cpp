/*
 * Moves persistent objects between files and memory by way of a CPersistStorage. Saving has the
 * object fill the storage first and then copies its bytes to the file; loading reads all the bytes
 * first and only then hands them to the object.
 */
#include "appkit/UPersistUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

void UPersistUtils::Load(CPersistStorage& storage, CString& text)
{
    std::string value;
    storage.LoadText(value);
    text = value.c_str();
}

bool UPersistUtils::Save(const char* path, CPersistObject& object)
{
    if (!path || !*path)
        return false;
    const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    CPersistStorage storage;
    object.Save(storage);
    ULONG size = 0;
    const unsigned char* data = storage.GetData(size);
    bool ok = true;
    for (ULONG done = 0; ok && done < size;) {
        // A write may take fewer bytes than asked for, so the loop goes on from the count done so
        // far.
        const ssize_t wrote = write(fd, data + done, size - done);
        if (wrote <= 0)
            ok = false;
        else
            done += static_cast<ULONG>(wrote);
    }
    // close comes first in the expression so that it runs even after a failed write; its own error
    // also fails the save.
    ok = close(fd) == 0 && ok;
    return ok;
}

bool UPersistUtils::Load(const char* path, CPersistObject& object)
{
    if (!path || !*path)
        return false;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    // The buffer is sized from st_size, which gives the content length for a regular file.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > 0x7FFFFFFF) {
        close(fd);
        return false;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    close(fd);
    // A read error or a file that shrank after fstat ends here, before Clean touches the object.
    if (done != bytes.size())
        return false;
    CPersistStorage storage;
    storage.SetData(bytes.data(), static_cast<ULONG>(bytes.size()));
    object.Clean();
    object.Load(storage);
    return true;
}
