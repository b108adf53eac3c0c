/*
 * The history is one array with a cursor: steps up to mCurrent are done, those behind it are
 * undone and wait for a redo. Do and Undo on the list move the cursor only after the step itself
 * reports success. A step run with record set adds itself through AddAction, which discards the
 * waiting tail first.
 */
#include "core/CActionList.h"

// Constant-initialised, so no static initialisation order is involved.
CActionList* CActionList::sActionList = nullptr;

bool CAction::DoSelf() { return false; }
bool CAction::UndoSelf() { return true; }

bool CAction::Do(bool record)
{
    if (DoSelf()) {
        if (record && CActionList::GetActionList())
            CActionList::GetActionList()->AddAction(this);
        mDone = true;
    }
    return mDone;
}

bool CAction::Undo()
{
    if (UndoSelf())
        mDone = false;
    return !mDone;
}

CActionList::CActionList() { sActionList = this; }

CActionList::~CActionList()
{
    sActionList = nullptr;
    mCurrent = nullptr;
    ClearAfter(nullptr);
}

void CActionList::AddAction(CAction* action)
{
    if (!action)
        return;
    if (mActions.GetIndex(action) >= 0) {
        // Taken out first so that clearing the undone steps cannot delete it.
        if (action == mCurrent)
            mCurrent = static_cast<CAction*>(mActions.GetPrevious(action));
        mActions.Remove(action);
    }
    // With A B C and B current, adding D deletes C and leaves A B D with D current.
    ClearAfter(mCurrent);
    mActions.Add(action, -1);
    mCurrent = action;
}

void CActionList::ClearAfter(CAction* action)
{
    int first = 0;
    if (action) {
        const int index = mActions.GetIndex(action);
        if (index < 0)
            return;
        first = index + 1;
    }
    // Going from the end keeps the remaining indices valid while entries are removed.
    for (int i = mActions.GetItemCount() - 1; i >= first; --i) {
        delete static_cast<CAction*>(mActions.GetAt(i));
        mActions.RemoveAt(i);
    }
    if (!action)
        mCurrent = nullptr;
}

bool CActionList::CanDo() const
{
    return mCurrent ? mActions.GetNext(mCurrent) != nullptr : mActions.GetItemCount() > 0;
}

void CActionList::Do()
{
    auto* next = static_cast<CAction*>(mCurrent ? mActions.GetNext(mCurrent) : mActions.GetAt(0));
    // record is false because the step is already in the list; recording it would drop the redo
    // steps after it.
    if (next && next->Do(false))
        mCurrent = next;
}

void CActionList::Undo()
{
    if (mCurrent && mCurrent->Undo())
        mCurrent = static_cast<CAction*>(mActions.GetPrevious(mCurrent));
}
