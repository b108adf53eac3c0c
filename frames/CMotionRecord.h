#pragma once
// CMotionRecord: one motion rectangle, in input pixels, with the time (seconds) it was seen.
// A plain value.
#include "frames/CArea.h"

class CMotionRecord : public CArea {
public:
    CMotionRecord() = default;
    CMotionRecord(const CArea& area, double time) : CArea(area), mTime(time) {}
    ~CMotionRecord() override = default;

    void SetTime(double time) { mTime = time; }
    double GetTime() const { return mTime; }

private:
    double mTime = 0;
};
