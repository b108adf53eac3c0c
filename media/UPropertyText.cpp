#include "media/UPropertyText.h"

#include <cstring>
#include <vector>

bool UPropertyText::Store(CBroadcaster& owner, CString& field, const CString& value, LONG code) {
    if (std::strcmp(static_cast<const char*>(field), static_cast<const char*>(value)) == 0) return false;
    field = value;
    owner.Notify(code, 0, 0);
    return true;
}

void UPropertyText::Load(CPersistStorage& storage, CString& text) {
    ULONG length = 0;
    storage.Load(length);
    if (length == 0) length = 1;
    // The stored length counts the ending zero byte; a length beyond what the storage still
    // holds is damage, and is not allowed to make a huge buffer.
    if (!storage.CanRead(length)) {
        storage.Skip(length);  // reads to the end, which the storage records
        text = "";
        return;
    }
    // One byte more than asked: a storage may end the copy with a zero byte of its own.
    std::vector<unsigned char> buffer(static_cast<size_t>(length) + 1, 0);
    storage.Load(buffer.data(), length);
    buffer[length] = 0;
    text = reinterpret_cast<const char*>(buffer.data());
}
