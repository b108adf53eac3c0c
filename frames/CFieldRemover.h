#pragma once
// CFieldRemover: de-interlaces a frame in place by copying the kept field's lines over the other
// field's (whole rows, one block copy each). Packed and RGB layouts copy whole rows; 4:2:0
// planar layouts their luma plane only; other layouts are left alone, and so is a picture whose
// rows do not fit the 16-bit line sizes.
// The picture is borrowed (valid during Process). One thread at a time.
#include "frames/CVideoProcessor.h"

class CFieldRemover : public CVideoProcessor {
public:
    CFieldRemover() = default;
    CFieldRemover(const CFieldRemover& other) = default;
    CFieldRemover& operator=(const CFieldRemover& other) = default;
    ~CFieldRemover() override = default;

    // Describes the whole picture; a negative height means top-down rows (sets the flip).
    // secondField true keeps rows 1, 3, 5, ... of the processing order, false rows 0, 2, 4, ...
    void SetVideoFrame(unsigned char* data, EColorFormat color, int width, int height,
                       bool secondField);
    void Process();
    void ProcessSimple();
    void ProcessPlanar();

    bool GetSecondField() const { return mSecondField; }

private:
    void CopyFields(unsigned char* start, short line, unsigned short rows);

    bool mSecondField = false;
};
