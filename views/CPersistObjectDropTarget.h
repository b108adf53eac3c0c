#pragma once
// CPersistObjectDropTarget: lets a window take part in drags of persistent objects. While a drag
// moves over the window it asks the window which object lies under the pointer
// (kWmObjectAtPoint) and shows the move effect; it refuses every drop.
//
// A dragged object travels under the clipboard format "Persist Object" (registered when the
// library loads) as a pointer-sized drag id, never as the object's address: UPersistObjectDrag
// hands out the ids and forgets an object the moment it is destroyed, so a drag whose object
// went resolves to nothing, and data from another process carries no id of this one (the data
// object offers it nothing). User-interface thread only.
#include "core/CListener.h"
#include "platform/mfc/COleDragDrop.h"

class CPersistObject;

// The window stores the persistent object under the point (borrowed), or leaves null.
constexpr UINT kWmObjectAtPoint = 0x465;
struct SObjectAtPoint {
    CPersistObject* object; // out; null on entry
    int x;
    int y;
};

class CPersistObjectDropTarget : public COleDropTarget {
public:
    // Registers "Persist Object" into sPersistObjectFormat; true. Runs when the library loads.
    static bool Initialize();
    static CLIPFORMAT sPersistObjectFormat;
    static bool sInitialized;

    DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState,
                           CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState,
                          CPoint point) override;
    BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point) override;

    // The object a drag carries (borrowed), or null: no "Persist Object" data, data of another
    // process, or an object destroyed since the drag began.
    static CPersistObject* GetDraggedObject(const COleDataObject* data);

private:
    static CPersistObject* ObjectAt(CWnd* window, CPoint point);
};

// The ids of objects being dragged. An id is valid from Begin until End or the object's
// destruction, whichever comes first; ids are never reused.
class UPersistObjectDrag : public CListener {
public:
    static UPersistObjectDrag& Instance();
    // object: borrowed; watched for its destruction.
    LONG_PTR Begin(CPersistObject* object);
    void End(LONG_PTR id);
    // Borrowed; null for an unknown or ended id or an object that went.
    CPersistObject* Resolve(LONG_PTR id) const;

    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

private:
    struct SEntry {
        LONG_PTR id;
        CPersistObject* object; // borrowed; removed on its destruction
    };
    std::vector<SEntry> mEntries;
    LONG_PTR mNextId = 1;
};
