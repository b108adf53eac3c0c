#pragma once
// CMotionDetector: a scaler that keeps a half-size sample picture of the previous frame (luma,
// or green for RGB), compares each frame with it sample by sample and reports the bounding box of
// the samples that changed by at least the threshold. Borders of 4 half-size samples are never
// examined. Per frame: SetInputData, then Scale; the detector has no output picture of the
// caller's: it owns the previous-frame picture. A change of input format, size or row order
// re-prepares it (new picture and maps, first frame again) before its next frame.
// The input picture is borrowed (valid during Scale). One thread at a time.
#include "frames/CVideoScaler.h"

class CMotionDetector : public CVideoScaler {
public:
    CMotionDetector() = default;
    // A copy keeps the settings and starts unprepared, without a previous-frame picture.
    CMotionDetector(const CMotionDetector& other);
    CMotionDetector& operator=(const CMotionDetector& other);
    ~CMotionDetector() override;

    // Reset, InitializeOutput, then the scaler's preparation steps.
    void Initialize() override;
    void InitializeInputOffset() override;
    void InitializeOutputOffset() override {}
    void InitializeTempData() override;
    void InitializeXMaps() override;
    void InitializeYMaps() override;
    // Borders are never drawn.
    void BlackRect(unsigned short, unsigned short, unsigned short, unsigned short) override {}
    // Compares the frame with the previous one and keeps it as the previous one.
    void ColorScaleSelf() override;
    // The half-size previous-frame picture: original size / 2, owned.
    virtual void InitializeOutput();

    // The smallest absolute sample difference that counts as motion (default 60).
    void SetSensitivity(unsigned char threshold) { mThreshold = threshold; }
    unsigned char GetSensitivity() const { return mThreshold; }
    // Frees the previous-frame picture and forgets all motion; the next frame is a first frame.
    void Reset();
    bool CompareForMotion(unsigned char a, unsigned char b) const;
    // Grows the motion box by sample (x, y) when it changed; see the box rules in the source.
    bool DetectMotion(unsigned short x, unsigned short y, unsigned char sample,
                      unsigned char previous);
    // 0: no motion since the reset; 1: motion in the last frame; n: last motion n - 1 frames
    // before the last frame.
    unsigned short GetLastMotion() const { return mLastMotion; }
    bool GetMotionFound() const { return mMotionFound; }
    // The motion box of the last frame with motion, in input pixels.
    void GetMotionRect(unsigned short& left, unsigned short& top, unsigned short& width,
                       unsigned short& height) const;

private:
    void FreePrevious();
    // The detector's own settings; leaves this detector unprepared without a picture.
    void CopyDetectorSettings(const CMotionDetector& other);

    CMemoryMap mXMap; // half-size column -> byte offset in an input row
    CMemoryMap mYMap; // half-size row -> input row start (start: first sampled byte)
    unsigned char mBytesPerPixel = 0;
    short mLineSize = 0;
    unsigned char mInputOffset = 0;
    bool mFirstFrame = true;
    bool mMotionFound = false;
    unsigned char mThreshold = 60;
    unsigned short mLastMotion = 0;
    unsigned short mMotionLeft = 0;
    unsigned short mMotionRight = 0;
    unsigned short mMotionTop = 0;
    unsigned short mMotionBottom = 0;
    // The previous-frame picture is the scaler's output data, owned here.
};
