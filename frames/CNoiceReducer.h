#pragma once
// CNoiceReducer: removes impulse noise from the luma of a YUV or grey picture in place. A pixel
// brighter than all four of its neighbours, or darker than all four, by more than 16 becomes the
// mean of those neighbours. The picture is described through the CVideoProcessor input side and
// borrowed for Process. Chroma and the outermost rows and columns of the rectangle are never
// changed. One thread at a time.
#include "frames/CVideoProcessor.h"

class CNoiceReducer : public CVideoProcessor {
public:
    CNoiceReducer() = default;
    CNoiceReducer(const CNoiceReducer& other) = default;
    CNoiceReducer& operator=(const CNoiceReducer& other) = default;
    ~CNoiceReducer() override = default;

    // ProcessY, then ProcessU and ProcessV.
    void Process();
    // The luma pass, rows 1 to height - 2 and columns 1 to width - 2 of the rectangle, top to
    // bottom and left to right, so the left and upper neighbours are already processed. Refused
    // (nothing touched) without data, for a format without luma (the luma addressing would walk
    // an RGB or sizes-only picture past its rows), for a rectangle narrower or lower than 3
    // samples, or for rows too long for the 16-bit line sizes.
    void ProcessY();
    // Chroma is left as it is.
    void ProcessU() {}
    void ProcessV() {}
    // The decision for one pixel from its four neighbours.
    void ProcessData(unsigned char& pixel, unsigned short left, ULONG right, unsigned short up,
                     unsigned short down) const;

private:
    // Byte of the luma sample inside the pixel group that GetInputYDataStart addresses.
    unsigned char GetLumaOffset() const;
};
