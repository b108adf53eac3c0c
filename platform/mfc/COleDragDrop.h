#pragma once
// Drag and drop of data between windows of this process, over Qt's drag and drop: a data
// source (COleDataSource) caches blocks under clipboard formats and runs the drag; a drop target
// (COleDropTarget) registered for a window hears the drag enter, move over, leave and drop on
// it, and reads the dragged data through a COleDataObject.
//
// The data travels as MIME data that also names the process that made it. Data from another
// process (or without that mark) offers no format at all: a block of a registered format means
// something only inside the process that made it (it may hold an id of that process), so a
// foreign drop is never read. Qt's drag events on a registered window's widget come to its
// target through KtDeliverOleDrag, the same path a test drives; DoDragDrop hands the drag to a
// runner (Qt's blocking QDrag by default) that a test replaces to inject the drop instead.
// User-interface thread only.
#include <functional>
#include <vector>

#include "platform/mfc/CCmdTarget.h"
#include "platform/mfc/CPoint.h"
#include "platform/mfc/CWnd.h"
#include "platform/win32/GlobalMemory.h"

class QMimeData;

using CLIPFORMAT = unsigned short;
using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;

// Drag and drop needs nothing set up here; both answer success for the callers that pair them.
HRESULT OleInitialize(LPVOID reserved);
void OleUninitialize();

// The data of a drag as a drop target sees it; a view of MIME data it borrows for one call.
class COleDataObject {
public:
    COleDataObject() = default;
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    // mime: borrowed, valid until Release or the object goes.
    void Attach(const QMimeData* mime);
    void Release();
    // False for data from another process, whatever it carries.
    bool IsFromThisProcess() const;
    BOOL IsDataAvailable(CLIPFORMAT format) const;
    // A copy of the block (GMEM_MOVEABLE); the caller owns it (GlobalFree). Null when the
    // format is not available.
    HGLOBAL GetGlobalData(CLIPFORMAT format) const;

private:
    const QMimeData* mMime = nullptr;
};

class COleDataSource : public CCmdTarget {
public:
    COleDataSource();
    ~COleDataSource() override;
    // Takes ownership of the block; a block cached before under the same format is freed.
    void CacheGlobalData(CLIPFORMAT format, HGLOBAL block);
    void Empty();
    // Runs the drag; the effect the drop target answered, DROPEFFECT_NONE when nothing was
    // dropped. Returns after the drop or the cancel.
    DROPEFFECT DoDragDrop(DWORD allowedEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE |
                                                 DROPEFFECT_LINK);
    // The MIME data of the cached blocks, marked with this process; the caller owns it.
    QMimeData* MakeMimeData() const;

private:
    struct SCached {
        CLIPFORMAT format;
        HGLOBAL block; // owned
    };
    std::vector<SCached> mCached;
};

class COleDropTarget : public CCmdTarget {
public:
    COleDropTarget();
    ~COleDropTarget() override; // revokes
    // Makes this the target of the window (borrowed; the target must be revoked or destroyed
    // before the window's object goes). FALSE for a window without a handle or with a target.
    BOOL Register(CWnd* window);
    void Revoke();
    CWnd* GetWindow() const { return mWindow; }

    // The effect the drop would have at the point (client coordinates); base DROPEFFECT_NONE.
    virtual DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState,
                                   CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
    virtual void OnDragLeave(CWnd* window);
    // Whether the data was taken; base FALSE.
    virtual BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point);

private:
    CWnd* mWindow = nullptr; // borrowed, see Register
    HWND mHwnd = nullptr;
};

enum class EOleDragPhase { Enter, Over, Leave, Drop };

// What a drag event on a window comes to: the window's registered target is asked (the effect
// is cut to the allowed ones). Enter and Over answer the effect; Drop answers the effect when
// the target took the data, else DROPEFFECT_NONE; Leave and a window without a target answer
// DROPEFFECT_NONE. mime: borrowed for the call.
DROPEFFECT KtDeliverOleDrag(HWND hwnd, EOleDragPhase phase, const QMimeData* mime,
                            POINT clientPoint, DWORD keyState, DWORD allowedEffects);

// How DoDragDrop carries out a drag: given the MIME data (borrowed for the call) and the
// allowed effects, it answers the effect of the drop. An empty runner restores Qt's drag.
using OleDragRunner = std::function<DROPEFFECT(const QMimeData& mime, DWORD allowedEffects)>;
void KtSetOleDragRunner(OleDragRunner runner);
