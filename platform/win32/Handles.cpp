/*
 * Closes a handle by taking it out of the handle table, after refusing unknown and search handles.
 */
#include "platform/win32/Handles.h"

#include "platform/win32/KernelObject.h"
#include "platform/win32/Threads.h"

BOOL CloseHandle(HANDLE handle)
{
    if (handle == GetCurrentThread())
        return TRUE; // a pseudo-handle: nothing to close
    std::shared_ptr<ktwin32::KernelObject> object = ktwin32::LookupHandle(handle);
    if (!object || object->Kind() == ktwin32::ObjectKind::Find) {
        ktwin32::SetLastErrorInvalidHandle();
        return FALSE;
    }
    // Dropped first, so that RemoveHandle may release the last reference.
    object.reset();
    return ktwin32::RemoveHandle(handle) ? TRUE : FALSE;
}
