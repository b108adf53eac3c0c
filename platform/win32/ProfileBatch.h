#pragma once
// ProfileWriteBatch: gathers the calling thread's writes to one INI file
// (WritePrivateProfileStringA) for as long as it lives, and puts them on disk in one atomic
// replacement when the last batch of that file on the thread ends, or at the flush call (all three
// names null) for the file. Reads on the same thread see the gathered writes at once. A save of
// many keys (a list under numbered keys) so costs one replacement of the file instead of one per
// key, and a crash in the middle of the save leaves the previous complete file rather than half a
// list. Other threads and processes see nothing of a batch until it is put on disk; what they wrote
// meanwhile is kept, because the batch re-reads the file under its update lock and replays its own
// writes on top. Batches of one file on one thread share one set of writes, in any order of
// construction and destruction. A batch lives on the thread that made it.
#include <string>

#include "platform/win32/WinTypes.h"

namespace ktwin32 {

class ProfileWriteBatch {
public:
    // fileName as the profile functions take it (a name without '/' is a file of the user's
    // folder).
    explicit ProfileWriteBatch(LPCSTR fileName);
    // Puts the writes on disk when this is the file's last batch on the thread.
    virtual ~ProfileWriteBatch();
    ProfileWriteBatch(const ProfileWriteBatch&) = delete;
    ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;

private:
    std::string mPath;
};

} // namespace ktwin32
