/*
 * Follows motion with a movable window: the rectangles detected lately are merged and widened, the
 * camera is steered toward the result, and the scaler is pointed at the window before it draws.
 * Convert stores the time, and ScaleWithoutBridge runs the motion step ahead of the base class's
 * drawing. The inherited input and output rectangles carry the outcome from the motion step to the
 * scaler; without records that step leaves them as they stand. The record list holds plain
 * pointers to heap objects, so whatever removes an entry must delete its record too.
 */
#include "frames/CMotionVideoConverter.h"

#include <algorithm>

#include "frames/CAspectRatioConverter.h"
#include "frames/CMotionRecord.h"
#include "frames/CVideoScaler.h"

// mRecords is left empty, since copied pointers would make two converters delete the same records.
CMotionVideoConverter::CMotionVideoConverter(const CMotionVideoConverter& other)
    : CAutoVideoConverter(other), mDetector(other.mDetector), mCamera(other.mCamera),
      mSensitivity(other.mSensitivity), mMotionDuration(other.mMotionDuration),
      mCurrentTime(other.mCurrentTime)
{}

CMotionVideoConverter& CMotionVideoConverter::operator=(const CMotionVideoConverter& other)
{
    // Self-assignment has to leave here, or DeleteRecords would throw away the records of the very
    // object being kept.
    if (this == &other)
        return *this;
    DeleteRecords();
    CAutoVideoConverter::operator=(other);
    mDetector = other.mDetector;
    mCamera = other.mCamera;
    mSensitivity = other.mSensitivity;
    mMotionDuration = other.mMotionDuration;
    mCurrentTime = other.mCurrentTime;
    return *this;
}

CMotionVideoConverter::~CMotionVideoConverter() { DeleteRecords(); }

void CMotionVideoConverter::DeleteRecords()
{
    // The records are deleted while the list still holds their addresses; after RemoveAll they
    // could no longer be reached.
    for (int i = 0; i < mRecords.GetItemCount(); ++i)
        delete static_cast<CMotionRecord*>(mRecords.GetAt(i));
    mRecords.RemoveAll();
}

void CMotionVideoConverter::AddMotionRecord(CMotionRecord* record)
{
    // A negative result means the list did not take the record, so it is freed here. The caller
    // must not use the pointer afterwards, because it may already be deleted.
    if (mRecords.Add(record) < 0)
        delete record;
}

void CMotionVideoConverter::Reset()
{
    DeleteRecords();
    CAutoVideoConverter::Reset();
}

void CMotionVideoConverter::SetMotionDuration(double seconds)
{
    // A value of 0.1 or less, or a NaN, leaves the former duration in force without any report.
    if (seconds > 0.1)
        mMotionDuration = seconds;
}

void CMotionVideoConverter::Convert(unsigned char* input, unsigned char* output, double time)
{
    // Stored before the base call, because new records are stamped with this time and the age of
    // old ones is measured from it.
    mCurrentTime = time;
    CAutoVideoConverter::Convert(input, output, time);
}

void CMotionVideoConverter::Initialize()
{
    mDetector.SetInputColor(mInputColor);
    mDetector.SetOriginalWidth(mOriginalWidth);
    mDetector.SetOriginalHeight(mOriginalHeight);
    // The detector counts rows as the scaler's input rectangle does.
    mDetector.SetFlip(mFlip);
    // Only a new picture size resets the window; otherwise it keeps where the last frame left it.
    if (mCamera.GetOriginalWidth() != mOriginalWidth)
        mCamera.SetOriginalWidth(mOriginalWidth);
    if (mCamera.GetOriginalHeight() != mOriginalHeight)
        mCamera.SetOriginalHeight(mOriginalHeight);
    CAutoVideoConverter::Initialize();
}

bool CMotionVideoConverter::NeedBridge(EColorFormat& format, unsigned short& width,
                                       unsigned short& height)
{
    // Only the format is filled in; width and height keep what the caller passed.
    format = mOutputColor;
    return false;
}

void CMotionVideoConverter::ScaleWithoutBridge(unsigned char* input, unsigned char* output)
{
    MotionInput(input);
    CAutoVideoConverter::ScaleWithoutBridge(input, output);
}

void CMotionVideoConverter::MotionInput(unsigned char* input)
{
    // The record added here bears the current time, so the purge that follows cannot remove it.
    DetectMotionArea(input);
    RemoveOldMotionRecords();
    if (AdjustLensPosition())
        AdjustScalingInfo();
}

bool CMotionVideoConverter::DetectMotionArea(unsigned char* input)
{
    mDetector.SetInputData(input);
    mDetector.Scale();
    // With any result other than 1 the rectangle is not read and no record is made.
    if (mDetector.GetLastMotion() != 1)
        return false;
    unsigned short left, top, width, height;
    mDetector.GetMotionRect(left, top, width, height);
    AddMotionRecord(new CMotionRecord(CArea(left, top, width, height), mCurrentTime));
    return true;
}

void CMotionVideoConverter::RemoveOldMotionRecords()
{
    // At time 12.5 with a duration of 1.0 the limit is 11.5: a record from 11.5 stays, one from
    // 11.4 goes. If time jumps backwards, records with later times stay as well.
    const double oldest = mCurrentTime - mMotionDuration;
    // Runs from the end, so that removing entry i does not shift entries still to be visited.
    for (int i = mRecords.GetItemCount() - 1; i >= 0; --i) {
        auto* record = static_cast<CMotionRecord*>(mRecords.GetAt(i));
        if (record->GetTime() < oldest) {
            mRecords.RemoveAt(i);
            delete record;
        }
    }
}

bool CMotionVideoConverter::AdjustLensPosition()
{
    unsigned short left, right, top, bottom;
    if (!GetMotionArea(left, right, top, bottom))
        return false;
    DetermineVisibleArea(left, right, top, bottom);
    AdjustForSlowMotion(left, right, top, bottom);
    // The edges are inclusive, hence the + 1: 100 to 179 is a width of 80.
    CalculateResizingInfo(left, top, static_cast<unsigned short>(right - left + 1),
                          static_cast<unsigned short>(bottom - top + 1));
    return true;
}

bool CMotionVideoConverter::GetMotionArea(unsigned short& left, unsigned short& right,
                                          unsigned short& top, unsigned short& bottom) const
{
    const int count = mRecords.GetItemCount();
    if (count == 0)
        return false;
    // The start values lie at the opposite extremes, so the first record replaces them.
    int l = 0xFFFF, t = 0xFFFF, r = 0, b = 0;
    for (int i = 0; i < count; ++i) {
        const auto* record = static_cast<const CMotionRecord*>(mRecords.GetAt(i));
        l = std::min<int>(l, record->GetLeft());
        t = std::min<int>(t, record->GetTop());
        // Left 10 and width 20 end at 29; joined with left 25 and width 10, which end at 34, the
        // union runs from 10 to 34.
        r = std::max<int>(r, record->GetLeft() + record->GetWidth() - 1);
        b = std::max<int>(b, record->GetTop() + record->GetHeight() - 1);
    }
    left = static_cast<unsigned short>(l);
    top = static_cast<unsigned short>(t);
    right = static_cast<unsigned short>(r);
    bottom = static_cast<unsigned short>(b);
    return true;
}

namespace {

// One axis of DetermineVisibleArea: grow by (second - first) / 8 each way inside 0 .. size - 1.
void Widen(unsigned short& first, unsigned short& second, unsigned short size)
{
    // Edges 100 and 180 give a margin of 80 >> 3 = 10; edges less than 8 apart give 0.
    const int m = (second - first) >> 3;
    // A first edge of 5 with margin 10 becomes 0; a plain subtraction would wrap to a huge
    // unsigned value.
    first = static_cast<unsigned short>(first > m ? first - m : 0);
    second = static_cast<unsigned short>(second + m > size - 1 ? size - 1 - m : second + m);
}

} // namespace

void CMotionVideoConverter::DetermineVisibleArea(unsigned short& left, unsigned short& right,
                                                 unsigned short& top, unsigned short& bottom) const
{
    Widen(left, right, mOriginalWidth);
    Widen(top, bottom, mOriginalHeight);
}

void CMotionVideoConverter::AdjustForSlowMotion(unsigned short& left, unsigned short& right,
                                                unsigned short& top, unsigned short& bottom)
{
    mCamera.ZoomTo(left, right, top, bottom);
}

void CMotionVideoConverter::CalculateResizingInfo(unsigned short left, unsigned short top,
                                                  unsigned short width, unsigned short height)
{
    const CAspectRatioConverter ratios = MakeRatios();
    CArea input, output;
    // On failure the previous rectangles stay, and AdjustLensPosition still returns true, so the
    // scaler is handed those again.
    if (!ratios.GetInclusiveIoRect(CArea(left, top, width, height), input, output))
        return;
    mInputX = input.GetLeft();
    mInputY = input.GetTop();
    mInputWidth = input.GetWidth();
    mInputHeight = input.GetHeight();
    mOutputX = output.GetLeft();
    mOutputY = output.GetTop();
    mOutputWidth = output.GetWidth();
    mOutputHeight = output.GetHeight();
}

void CMotionVideoConverter::AdjustScalingInfo()
{
    CopyInputInfo(mFirstScaler);
    CopyOutputInfo(mFirstScaler);
}
