/*
 * Compares, stores and announces text properties, and passes text loading on to UPersistUtils.
 */
#include "media/UPropertyText.h"

#include <cstring>

#include "appkit/UPersistUtils.h"

bool UPropertyText::Store(CBroadcaster& owner, CString& field, const CString& value, LONG code)
{
    if (std::strcmp(static_cast<const char*>(field), static_cast<const char*>(value)) == 0)
        return false;
    field = value;
    // Sent after the assignment, so a listener that reads the property sees the new text.
    owner.Notify(code, 0, 0);
    return true;
}

void UPropertyText::Load(CPersistStorage& storage, CString& text)
{
    UPersistUtils::Load(storage, text);
}
