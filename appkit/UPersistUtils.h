#pragma once
// UPersistUtils: loading a saved text into a CString from any storage, and the whole-file form
// of the in-memory byte stream (the stream's bytes are the file, with no header).
// Any thread; one storage or object per thread at a time.
#include "core/CPersistObject.h"
#include "core/CPersistStorage.h"
#include "platform/mfc/CString.h"

class UPersistUtils {
public:
    virtual ~UPersistUtils() = default;

    // Reads a stored text through the storage's LoadText: in the byte stream a length n (1 when
    // 0), then n bytes, the text ending at the first zero; a length beyond what the stream holds
    // loads an empty text without allocating it. Numbered keys read their two keys (see
    // CRegistryPersistStorage).
    static void Load(CPersistStorage& storage, CString& text);
    // Creates (or empties) the file and writes the object's byte stream; false when the
    // file cannot be created or written.
    static bool Save(const char* path, CPersistObject& object);
    // Reads the whole file and loads the object from it; false, leaving the object untouched,
    // when the file cannot be opened or read.
    static bool Load(const char* path, CPersistObject& object);
};
