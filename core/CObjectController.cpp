/*
 * Turns each object-loaded notification into a virtual Refresh and leaves every other code to the
 * base listener. The remaining hooks have empty bodies here, so derived controllers supply the
 * visible work.
 */
#include "core/CObjectController.h"

#include "core/CPersistObject.h"
#include "core/UStringBuffer.h"

CObjectController::CObjectController() = default;
CObjectController::~CObjectController() = default;

bool CObjectController::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2)
{
    if (what == msgObjectLoaded) {
        Refresh();
        NotifyChange();
        return true;
    }
    return CListener::Respond(what, sender, value1, value2);
}

void CObjectController::Refresh() {}
void CObjectController::Enable() {}
void CObjectController::Disable() {}
char* CObjectController::GetText(bool&) { return UStringBuffer::Text(""); }
