#pragma once
// CMediaBatchLoop: a batch loop over the items of a conversion batch. It sums the items'
// durations, walks them in list order, refuses an item whose output is its own input, asks
// before overwriting an existing file (with "Apply to All" for one run), names every item that
// failed in one message at the end, and is the progress action of the progress dialog
// ("Converting 2 out of 3 files...").
// The batch is borrowed. The loop follows the batch's item list while it is set: when an item
// is taken out during a run (removed, the list cleared or replaced) the loop forgets it at once,
// the current one included, and goes on with the item that took its place; a batch destroyed
// under it is dropped. So the loop never reaches an item the batch has deleted.
// CVideoBatchLoop converts each item into a video file through a video converter administrator.
// User-interface thread only; never copied.
#include "appkit/CRepeatPrompter.h"
#include "core/CPointerList.h"
#include "graph/admin/CDirectShowLoop.h"
#include "panels/StWaitCursor.h"
#include "panels/UDirectShowBridge.h"
#include "sysutil/CWindowsProgressAction.h"

class CAudioReader;
class CMediaBatch;
class CPersistList;

class CMediaBatchLoop : public CDirectShowLoop, public CWindowsProgressAction {
public:
    CMediaBatchLoop();
    ~CMediaBatchLoop() override;

    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;

    // Empties the failed items, sums the durations, resets the overwrite question and starts.
    bool Start() override;
    // The base's Cancel, then the failed items are forgotten without a message.
    void Cancel() override;
    bool NextItem() override;
    void FailItem() override;
    // One message naming every failed item's input path, when there are any.
    void FinishLoop() override;

    // Borrowed; null clears it. The loop follows the batch's item list from now on.
    virtual void SetBatch(CMediaBatch* batch);
    virtual CMediaBatch* GetBatch();

    // Borrowed from the batch; null before the first item and when it was taken out.
    CAudioReader* GetCurrentItem() const { return mCurrentItem; }
    bool IsLastItem() const;
    // False when the output is the input file (the same text ignoring ASCII case, or the same
    // file under another name) or when the user does not want an existing output overwritten.
    bool ValidateFileItem();
    // The current item's output path: the batch's folder followed by the item's output name.
    CString GetOutputPath() const;

    char* GetText() override;
    double GetEstimateTime() override;

    double GetTotalDuration() const { return mTotalDuration; }
    double GetDoneDuration() const { return mDoneDuration; }
    int GetFailedCount() const { return mFailedItems.GetItemCount(); }
    CAudioReader* GetFailedItem(int index) const;

    static const char* const kOverwriteQuestion; // printf form; %s the output path
    static const char* const kFailedFiles;       // followed by one input path a line

protected:
    // The item list the loop listens to; null without a batch.
    CPersistList* ListenedList() const;
    // Keeps the current position right after the list changed.
    void FollowListChange(CAudioReader* removed);
    // The duration of the current item, kept from when it became current.
    double GetCurrentDuration() const { return mCurrentDuration; }
    bool HasCurrentItem() const { return mCurrentItem != nullptr || mCurrentRemoved; }
    // Done durations plus the running item's share of child (its administrator's progress
    // action, borrowed; null: none running), over the total; 0 for a total of 0.
    double WeightedProgress(CProgressAction* child) const;
    // What each converter loop does with its item: the batch's settings and the item onto the
    // administrator, then Create and Play. False when the administrator or batch is not of the
    // loop's kind, the item is refused, or the graph does not build or run.
    template <typename Administrator, typename Batch>
    bool ConvertCurrentItem();

    CRepeatPrompter mOverwritePrompter;
    CMediaBatch* mBatch = nullptr;        // borrowed
    CAudioReader* mCurrentItem = nullptr; // borrowed from the batch
    int mCurrentIndex = -1;               // the current item's index, or the slot it left
    bool mCurrentRemoved = false;         // the current item was taken out during its run
    CAudioReader* mResumeItem = nullptr;  // after that: the item in its slot (borrowed), or null
    double mCurrentDuration = 0;
    double mTotalDuration = 0;
    double mDoneDuration = 0;
    CPointerList mFailedItems; // CAudioReader*, borrowed from the batch, in order of failure
};

template <typename Administrator, typename Batch>
bool CMediaBatchLoop::ConvertCurrentItem()
{
    auto* converter = dynamic_cast<Administrator*>(mAdministrator);
    auto* batch = dynamic_cast<Batch*>(mBatch);
    if (converter == nullptr || batch == nullptr || mCurrentItem == nullptr || !ValidateFileItem())
        return false;
    {
        StWaitCursor wait;
        UDirectShowBridge::Apply(*batch, *mCurrentItem, *converter);
    }
    if (!converter->Create())
        return false;
    return converter->Play();
}

class CVideoBatchLoop : public CMediaBatchLoop {
public:
    CVideoBatchLoop();
    ~CVideoBatchLoop() override;

    // A new video converter administrator; the loop owns it.
    CDirectShowAdministrator* CreateAdministrator() override;
    // The batch's settings and the item onto the administrator, then Create and Play.
    bool ProcessItem() override;

    // Done durations plus the running item's share, over the total; 0 for a total of 0.
    double GetProgress() override;
    // The administrator's progress action; null without one.
    CProgressAction* GetChildAction() override;
};
