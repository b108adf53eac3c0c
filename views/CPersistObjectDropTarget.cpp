/*
 * Answers drags over a window by asking that window what lies under the pointer, and turns dragged
 * objects into numeric ids and back. A drag source calls Begin, puts the id into the drag data and
 * calls End afterwards; GetDraggedObject reads the id and resolves it through the same table. The
 * table listens to each object it holds, so a destroyed object drops out and its id resolves to
 * null.
 */
#include "views/CPersistObjectDropTarget.h"

#include <algorithm>
#include <cstring>

#include "core/CPersistObject.h"
#include "platform/user/Clipboard.h"

// The zero is a constant initialiser, in place before sInitialized runs Initialize, so it cannot
// overwrite the registered format.
CLIPFORMAT CPersistObjectDropTarget::sPersistObjectFormat = 0;
// Every process that loads the library registers the format.
bool CPersistObjectDropTarget::sInitialized = CPersistObjectDropTarget::Initialize();

bool CPersistObjectDropTarget::Initialize()
{
    // Windows returns the same number for the same name in every process of the session.
    sPersistObjectFormat = static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Persist Object"));
    return true;
}

CPersistObject* CPersistObjectDropTarget::ObjectAt(CWnd* window, CPoint point)
{
    // SendMessage returns only after the window has handled the message, so a record on the stack
    // is enough. A window that ignores the message leaves the object null.
    SObjectAtPoint record{nullptr, point.x, point.y};
    if (window != nullptr && window->GetSafeHwnd() != nullptr)
        window->SendMessage(kWmObjectAtPoint, 0, reinterpret_cast<LPARAM>(&record));
    return record.object;
}

DROPEFFECT CPersistObjectDropTarget::OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState,
                                                 CPoint point)
{
    return OnDragOver(window, data, keyState, point);
}

DROPEFFECT CPersistObjectDropTarget::OnDragOver(CWnd* window, COleDataObject*, DWORD, CPoint point)
{
    ObjectAt(window, point);
    return DROPEFFECT_MOVE;
}

BOOL CPersistObjectDropTarget::OnDrop(CWnd* window, COleDataObject*, DROPEFFECT, CPoint point)
{
    ObjectAt(window, point);
    return FALSE; // nothing is dropped
}

CPersistObject* CPersistObjectDropTarget::GetDraggedObject(const COleDataObject* data)
{
    if (data == nullptr)
        return nullptr;
    HGLOBAL block = data->GetGlobalData(sPersistObjectFormat);
    if (block == nullptr)
        return nullptr;
    LONG_PTR id = 0;
    const void* at = GlobalLock(block);
    // A block of any size other than an id's is rejected without being copied.
    const bool sized = at != nullptr && GlobalSize(block) == sizeof id;
    if (sized)
        std::memcpy(&id, at, sizeof id);
    GlobalUnlock(block);
    GlobalFree(block);
    return sized ? UPersistObjectDrag::Instance().Resolve(id) : nullptr;
}

// ---- drag ids ----

UPersistObjectDrag& UPersistObjectDrag::Instance()
{
    static UPersistObjectDrag* ids = new UPersistObjectDrag; // process lifetime: objects may
    return *ids; // outlive any static order, and their broadcasters keep a pointer to it
}

// Null yields 0, which no drag gets because ids start at 1. Dragging one object twice gives two
// ids, say 1 and 2, but a single listener registration.
LONG_PTR UPersistObjectDrag::Begin(CPersistObject* object)
{
    if (object == nullptr)
        return 0;
    const LONG_PTR id = mNextId++;
    mEntries.push_back({id, object});
    if (!HasBroadcaster(object))
        object->AddListener(this);
    return id;
}

void UPersistObjectDrag::End(LONG_PTR id)
{
    auto it = std::find_if(mEntries.begin(), mEntries.end(),
                           [id](const SEntry& e) { return e.id == id; });
    if (it == mEntries.end())
        return;
    // Copied out first, because erase invalidates the iterator.
    CPersistObject* object = it->object;
    mEntries.erase(it);
    const bool stillDragged = std::any_of(mEntries.begin(), mEntries.end(),
                                          [object](const SEntry& e) { return e.object == object; });
    // With ids 1 and 2 on one object, End(1) keeps listening for the sake of 2, and End(2) stops.
    // An object already destroyed has no entry left, so End returned earlier without touching it.
    if (!stillDragged)
        object->RemoveListener(this);
}

CPersistObject* UPersistObjectDrag::Resolve(LONG_PTR id) const
{
    for (const SEntry& e : mEntries)
        if (e.id == id)
            return e.object;
    return nullptr;
}

bool UPersistObjectDrag::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    if (message == msgBroadcasterDestroyed && data1 != nullptr) {
        // data1 is the dying broadcaster; compare addresses only, never call into it.
        mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(),
                                      [data1](const SEntry& e) {
                                          // The cast matters: the CBroadcaster part may lie at
                                          // another address than the CPersistObject, and data1
                                          // points to the broadcaster.
                                          return static_cast<const CBroadcaster*>(e.object) ==
                                                 data1;
                                      }),
                       mEntries.end());
    }
    return CListener::ListenToMessage(message, data1, data2);
}
