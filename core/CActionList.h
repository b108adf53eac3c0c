#pragma once
// The undo and redo history. A CAction is one undoable step (DoSelf / UndoSelf); a CActionList
// keeps the steps in order with a marker on the last one done and owns them: it deletes every
// step it drops. A new step drops the steps that were undone. The most recently constructed list
// is the current one, which a step joins when it is done with record set. One thread.
#include "core/CPointerList.h"

class CAction {
public:
    CAction() = default;
    // Copies the done flag.
    CAction(const CAction& other) = default;
    CAction& operator=(const CAction& other) = default;
    virtual ~CAction() = default;

    virtual bool DoSelf();
    virtual bool UndoSelf();

    // When DoSelf succeeds: joins the current list (which takes ownership) if record is set,
    // and is marked done. Returns the done flag.
    bool Do(bool record);
    // When UndoSelf succeeds: no longer done. Returns whether it is not done.
    bool Undo();
    bool IsDone() const { return mDone; }

private:
    bool mDone = false;
};

class CActionList {
public:
    // Becomes the current list, replacing any earlier one.
    CActionList();
    CActionList(const CActionList&) = delete;
    CActionList& operator=(const CActionList&) = delete;
    // Clears the current list (whichever it is) and deletes every action.
    virtual ~CActionList();

    // Drops the steps after the current one, appends action (takes ownership) and makes it
    // current. An action already in the list is moved, never deleted.
    void AddAction(CAction* action);
    // Deletes every action after action (last first); nothing when it is not in the list;
    // with null, deletes every action.
    void ClearAfter(CAction* action);
    bool CanDo() const;
    bool CanUndo() const { return mCurrent != nullptr; }
    // Redoes the step after the current one (the first when none is current).
    void Do();
    // Undoes the current step; the one before it becomes current.
    void Undo();

    CAction* GetCurrent() const { return mCurrent; }
    int GetActionCount() const { return mActions.GetItemCount(); }
    CAction* GetAction(int index) const { return static_cast<CAction*>(mActions.GetAt(index)); }
    // The current list; borrowed, null when none.
    static CActionList* GetActionList() { return sActionList; }

private:
    CPointerList mActions;       // CAction*, owned, in order of addition
    CAction* mCurrent = nullptr; // the last step done
    static CActionList* sActionList;
};
