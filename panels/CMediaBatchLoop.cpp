/*
 * Walks a borrowed batch for conversion, one item at a time, and keeps its place while the item
 * list changes underneath. Start totals the durations and resets the run; NextItem moves the
 * current item forward, ValidateFileItem decides whether its output may be written, FailItem
 * records it and FinishLoop reports the failures. List messages come in through Respond and repair
 * the position these methods share: the current item or, after its removal, the slot it left.
 * Progress weighs the items by duration, and CVideoBatchLoop supplies the video kinds of
 * administrator and batch.
 */
#include "panels/CMediaBatchLoop.h"

#include <cstdio>
#include <string>

#include "core/CPersistList.h"
#include "core/UStringBuffer.h"
#include "graph/admin/CConverterAdministrators.h"
#include "media/CVideoBatch.h"
#include "panels/StWaitCursor.h"
#include "panels/UDirectShowBridge.h"
#include "platform/mfc/CWinApp.h"
#include "sysutil/UFileUtils.h"

const char* const CMediaBatchLoop::kOverwriteQuestion =
    "The file %s already exists. Do you want to overwrite?";
const char* const CMediaBatchLoop::kFailedFiles =
    "The following files are not converted. Please make sure they exist, and the input file "
    "name is different from the output file name.\n";

CMediaBatchLoop::CMediaBatchLoop() = default;

CMediaBatchLoop::~CMediaBatchLoop()
{
    if (CPersistList* list = ListenedList())
        list->RemoveListener(this);
}

CPersistList* CMediaBatchLoop::ListenedList() const
{
    return mBatch != nullptr ? mBatch->GetFiles() : nullptr;
}

void CMediaBatchLoop::SetBatch(CMediaBatch* batch)
{
    // Setting the same batch again keeps the current position and the failed items.
    if (batch == mBatch)
        return;
    // ListenedList() reads mBatch, so the old list has to be left before mBatch changes; otherwise
    // the loop would stay registered with it.
    if (CPersistList* list = ListenedList())
        list->RemoveListener(this);
    mBatch = batch;
    mCurrentItem = nullptr;
    mCurrentRemoved = false;
    mResumeItem = nullptr;
    mCurrentIndex = -1;
    mFailedItems.RemoveAll();
    if (CPersistList* list = ListenedList())
        list->AddListener(this);
}

CMediaBatch* CMediaBatchLoop::GetBatch() { return mBatch; }

bool CMediaBatchLoop::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    // Once mBatch is null, ListenedList() gives null too, so neither SetBatch nor the destructor
    // calls RemoveListener on the destroyed list.
    if (message == msgBroadcasterDestroyed && mBatch != nullptr && data1 == mBatch->GetFiles()) {
        // The batch is going: nothing of it may be reached from now on.
        mBatch = nullptr;
        mCurrentItem = nullptr;
        mResumeItem = nullptr;
        mCurrentRemoved = false;
        mFailedItems.RemoveAll();
    }
    return CDirectShowLoop::ListenToMessage(message, data1, data2);
}

bool CMediaBatchLoop::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2)
{
    if (mBatch != nullptr && sender == mBatch->GetFiles()) {
        if (what == msgListItemRemoved) {
            FollowListChange(reinterpret_cast<CAudioReader*>(value1));
            return true;
        }
        if (what == msgListItemAdded) {
            FollowListChange(nullptr);
            return true;
        }
    }
    return CDirectShowLoop::Respond(what, sender, value1, value2);
}

// With A, B, C and B current, mCurrentIndex is 1. Removing B makes C the resume item at slot 1;
// removing A afterwards finds C at index 0, so mCurrentIndex becomes 0 and NextItem continues with
// C. An item the batch still finds after the message counts as present, and only the index is
// refreshed.
void CMediaBatchLoop::FollowListChange(CAudioReader* removed)
{
    // An item that is no longer in the batch may be deleted at any moment: forget it.
    if (removed != nullptr && mBatch->GetFileIndex(removed) < 0) {
        // FinishLoop dereferences each entry, so none may remain for an item that can be deleted.
        while (mFailedItems.GetIndex(removed) >= 0)
            mFailedItems.Remove(removed);
        if (removed == mCurrentItem) {
            mCurrentItem = nullptr;
            mCurrentRemoved = true;
            mResumeItem = mBatch->GetFile(mCurrentIndex);
            return;
        }
    }
    if (mCurrentItem != nullptr) {
        mCurrentIndex = mBatch->GetFileIndex(mCurrentItem);
    } else if (mCurrentRemoved) {
        // Go on from the item that took the current one's place, wherever it is now.
        if (mResumeItem != nullptr && mBatch->GetFileIndex(mResumeItem) >= 0)
            mCurrentIndex = mBatch->GetFileIndex(mResumeItem);
        else if (mCurrentIndex > mBatch->GetFileCount())
            mCurrentIndex = mBatch->GetFileCount();
        mResumeItem = mBatch->GetFile(mCurrentIndex);
    }
}

bool CMediaBatchLoop::Start()
{
    mFailedItems.RemoveAll();
    StartProgress();
    mCurrentItem = nullptr;
    mCurrentRemoved = false;
    mResumeItem = nullptr;
    mCurrentIndex = -1;
    mCurrentDuration = 0;
    mTotalDuration = 0;
    mDoneDuration = 0;
    if (mBatch != nullptr) {
        for (int i = 0; i < mBatch->GetFileCount(); ++i)
            if (CAudioReader* item = mBatch->GetFile(i))
                mTotalDuration += item->GetVideoInput().GetDuration();
    }
    mOverwritePrompter.Reset();
    // Position and sums are reset before the base takes over, so the first NextItem finds no
    // current item and begins at index 0.
    return CDirectShowLoop::Start();
}

void CMediaBatchLoop::Cancel()
{
    CDirectShowLoop::Cancel();
    mFailedItems.RemoveAll();
}

// A removed item's duration still counts as done, because the total was summed in Start and is not
// lowered. Its successor already sits in the slot it left, so mCurrentIndex is used without adding
// 1.
bool CMediaBatchLoop::NextItem()
{
    if (mBatch == nullptr)
        return false;
    int next = 0;
    if (mCurrentItem != nullptr) {
        mDoneDuration += mCurrentDuration;
        next = mBatch->GetFileIndex(mCurrentItem) + 1;
    } else if (mCurrentRemoved) {
        mDoneDuration += mCurrentDuration;
        next = mCurrentIndex;
    }
    mCurrentRemoved = false;
    mResumeItem = nullptr;
    mCurrentItem = mBatch->GetFile(next);
    mCurrentIndex = mCurrentItem != nullptr ? next : -1;
    mCurrentDuration = mCurrentItem != nullptr ? mCurrentItem->GetVideoInput().GetDuration() : 0;
    return mCurrentItem != nullptr;
}

bool CMediaBatchLoop::IsLastItem() const
{
    return mBatch != nullptr && mCurrentItem != nullptr &&
           mBatch->GetFileIndex(mCurrentItem) + 1 == mBatch->GetFileCount();
}

CString CMediaBatchLoop::GetOutputPath() const
{
    if (mBatch == nullptr || mCurrentItem == nullptr)
        return CString();
    return UDirectShowBridge::GetItemPath(*mBatch, *mCurrentItem);
}

// The same-file test comes before the question, so the user is not asked about overwriting an
// output that is refused anyway.
bool CMediaBatchLoop::ValidateFileItem()
{
    if (mCurrentItem == nullptr || mBatch == nullptr)
        return false;
    const CString output = GetOutputPath();
    const CString& input = mCurrentItem->GetInputFile().GetFilePath();
    // Letter case is ignored for ASCII only, so a UTF-8 name is never altered; another name
    // of the input file (a link, "..", a doubled slash) is found by the file's identity.
    if (input.CompareNoCase(output) == 0 || IsSameFile(input, output))
        return false;
    if (!UFileUtils::FileExist(output))
        return true;
    const std::string question = [&] {
        // The first snprintf only measures, so a path of any length fits; the second also writes
        // the terminator, hence size() + 1.
        const int size = std::snprintf(nullptr, 0, kOverwriteQuestion, output.GetString());
        std::string text(static_cast<size_t>(size), '\0');
        std::snprintf(text.data(), text.size() + 1, kOverwriteQuestion, output.GetString());
        return text;
    }();
    return mOverwritePrompter.Prompt(question.c_str());
}

void CMediaBatchLoop::FailItem()
{
    // An item taken out during its run is already null here and goes unreported.
    if (mCurrentItem != nullptr)
        mFailedItems.Add(mCurrentItem);
}

CAudioReader* CMediaBatchLoop::GetFailedItem(int index) const
{
    return static_cast<CAudioReader*>(mFailedItems.GetAt(index));
}

void CMediaBatchLoop::FinishLoop()
{
    if (mFailedItems.GetItemCount() == 0)
        return;
    CString text = kFailedFiles;
    for (int i = 0; i < mFailedItems.GetItemCount(); ++i) {
        text += GetFailedItem(i)->GetInputFile().GetFilePath();
        text += "\n";
    }
    // The text is complete and the list emptied before the box opens, since a modal box dispatches
    // messages and the batch may change meanwhile.
    mFailedItems.RemoveAll();
    AfxMessageBox(text, MB_OK);
}

char* CMediaBatchLoop::GetText()
{
    if (mBatch == nullptr || !HasCurrentItem())
        return UStringBuffer::Text("");
    const int count = mBatch->GetFileCount();
    const int number =
        (mCurrentItem != nullptr ? mBatch->GetFileIndex(mCurrentItem) : mCurrentIndex) + 1;
    char text[128];
    std::snprintf(text, sizeof text, "Converting %d out of %d file%s...", number, count,
                  count > 1 ? "s" : "");
    return UStringBuffer::Text(text);
}

// For durations 10, 20 and 30 with the second item at 0.5, this gives (0.5 * 20 + 10) / 60, about
// 0.33.
double CMediaBatchLoop::WeightedProgress(CProgressAction* child) const
{
    // Written as a negation so that a total that is not a number also gives 0.
    if (!(mTotalDuration > 0))
        return 0;
    if (child != nullptr && HasCurrentItem())
        return (child->GetProgress() * mCurrentDuration + mDoneDuration) / mTotalDuration;
    return mDoneDuration / mTotalDuration;
}

double CMediaBatchLoop::GetEstimateTime()
{
    // On the last item the child's remaining time is that of the whole run, so its own estimate is
    // preferred when it has one.
    if (IsLastItem()) {
        if (CProgressAction* child = GetChildAction())
            if (auto* timed = dynamic_cast<CWindowsProgressAction*>(child))
                return timed->GetEstimateTime();
    }
    return CWindowsProgressAction::GetEstimateTime();
}

CVideoBatchLoop::CVideoBatchLoop() = default;

CVideoBatchLoop::~CVideoBatchLoop() = default;

CDirectShowAdministrator* CVideoBatchLoop::CreateAdministrator()
{
    return new CVideoConverterAdministrator();
}

bool CVideoBatchLoop::ProcessItem()
{
    // The first type must match what CreateAdministrator makes, and the batch must be a
    // CVideoBatch; a failed cast makes ConvertCurrentItem return false.
    return ConvertCurrentItem<CVideoConverterAdministrator, CVideoBatch>();
}

double CVideoBatchLoop::GetProgress()
{
    // Without an administrator the cast gives null, and only the finished items count.
    return WeightedProgress(dynamic_cast<CVideoConverterAdministrator*>(mAdministrator));
}

CProgressAction* CVideoBatchLoop::GetChildAction()
{
    return dynamic_cast<CVideoConverterAdministrator*>(mAdministrator);
}
