#pragma once
// UPropertyText: the text side of the property pattern: storing a text property (compared byte
// for byte, case-sensitive: texts are UTF-8) and reading back a saved text.
#include "core/CBroadcaster.h"
#include "core/CPersistStorage.h"
#include "platform/mfc/CString.h"

class UPropertyText {
public:
    virtual ~UPropertyText() = default;

    // Stores value and announces code from owner when it differs from field; answers whether
    // the field changed.
    static bool Store(CBroadcaster& owner, CString& field, const CString& value, LONG code);
    // Reads a text saved with CPersistStorage::Save(const char*) (UPersistUtils::Load): its
    // length, then its bytes, ending at the first zero byte; over the byte stream and the
    // numbered-key form alike.
    static void Load(CPersistStorage& storage, CString& text);
};
