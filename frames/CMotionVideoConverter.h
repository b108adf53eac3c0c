#pragma once
// CMotionVideoConverter: a motion-following camera. An aspect-fitting converter that detects
// motion on each input frame, keeps the motion rectangles of the last motion duration, widens
// their union, moves a damped camera window toward it and converts only that window, in the
// output's display aspect, into the output picture. Always one scaler (no bridge), so that
// every frame passes through the motion step.
// Owns its detector, its motion records and (as every converter) its scalers; pictures are
// borrowed for Convert. One thread at a time.
#include "core/CPointerList.h"
#include "frames/CAutoVideoConverter.h"
#include "frames/CCameraVelocity.h"
#include "frames/CMotionDetector.h"
#include "frames/CMotionRecord.h"

class CMotionVideoConverter : public CAutoVideoConverter {
public:
    CMotionVideoConverter() = default;
    // Copies the settings and the camera window; the copy starts without records and scalers,
    // and with a detector of its own.
    CMotionVideoConverter(const CMotionVideoConverter& other);
    CMotionVideoConverter& operator=(const CMotionVideoConverter& other);
    ~CMotionVideoConverter() override;

    // Deletes every motion record, then drops the scalers as every converter does.
    void Reset() override;
    // current time := time, then the converter's Convert.
    void Convert(unsigned char* input, unsigned char* output, double time) override;
    // Hands the input format and size to the detector and the camera, then fits and builds.
    void Initialize() override;
    // Never a bridge.
    bool NeedBridge(EColorFormat& format, unsigned short& width, unsigned short& height) override;
    // The motion step, then the scaler draws.
    void ScaleWithoutBridge(unsigned char* input, unsigned char* output) override;

    // Stored and reported; the detector's threshold is its own (CMotionDetector::SetSensitivity).
    void SetSensitivity(unsigned char sensitivity) { mSensitivity = sensitivity; }
    unsigned char GetSensitivity() const { return mSensitivity; }
    // Kept only when greater than 0.1 seconds.
    void SetMotionDuration(double seconds);
    double GetMotionDuration() const { return mMotionDuration; }
    double GetCurrentTime() const { return mCurrentTime; }

    // The motion step, in order: detect, drop old records, and when records remain move the
    // camera and hand the new rectangles to the scaler.
    void MotionInput(unsigned char* input);
    // Runs the detector on input; appends a record when it saw motion in this frame.
    bool DetectMotionArea(unsigned char* input);
    // Deletes the records older than current time - motion duration.
    void RemoveOldMotionRecords();
    bool AdjustLensPosition();
    // The union of the records as inclusive edges; false without records.
    bool GetMotionArea(unsigned short& left, unsigned short& right, unsigned short& top,
                       unsigned short& bottom) const;
    // Widens the box by an eighth of its size on each side, held inside the picture.
    void DetermineVisibleArea(unsigned short& left, unsigned short& right, unsigned short& top,
                              unsigned short& bottom) const;
    void AdjustForSlowMotion(unsigned short& left, unsigned short& right, unsigned short& top,
                             unsigned short& bottom);
    // Input and output rectangles that show the area in the output's display aspect.
    void CalculateResizingInfo(unsigned short left, unsigned short top, unsigned short width,
                               unsigned short height);
    void AdjustScalingInfo();

    // Borrowed views for the owner's inspection; valid while the converter lives.
    CMotionDetector& GetDetector() { return mDetector; }
    const CCameraVelocity& GetCamera() const { return mCamera; }
    int GetMotionRecordCount() const { return mRecords.GetItemCount(); }

protected:
    // Appends a record (takes ownership).
    void AddMotionRecord(CMotionRecord* record);

private:
    void DeleteRecords();

    CMotionDetector mDetector;
    CCameraVelocity mCamera;
    CPointerList mRecords; // owned CMotionRecord*, in order of detection
    unsigned char mSensitivity = 5;
    double mMotionDuration = 1.0;
    double mCurrentTime = 0;
};
