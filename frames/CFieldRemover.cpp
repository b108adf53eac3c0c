/*
 * Overwrites one field of an interlaced picture with the other, inside the caller's buffer.
 * SetVideoFrame stores the geometry and the field choice and has to come first. Process then picks
 * the plane by colour format, and CopyFields walks that plane in pairs of rows.
 */
#include "frames/CFieldRemover.h"

#include <cstdlib>
#include <cstring>

#include "frames/CResizeMap.h"

void CFieldRemover::SetVideoFrame(unsigned char* data, EColorFormat color, int width, int height,
                                  bool secondField)
{
    const unsigned short w = static_cast<unsigned short>(width);
    const unsigned short h = static_cast<unsigned short>(std::abs(height));
    SetInputImageWidth(w);
    SetOriginalWidth(w);
    SetInputWidth(w);
    SetInputX(0);
    SetInputImageHeight(h);
    SetOriginalHeight(h);
    SetInputHeight(h);
    SetInputY(0);
    // The sizes above hold the magnitude of the height; its sign lives on in the flip alone.
    SetFlip(height < 0);
    SetInputColor(color);
    SetInputData(data);
    mSecondField = secondField;
}

void CFieldRemover::Process()
{
    if (!mInputData || !InputLineSizesFit())
        return;
    switch (mInputColor) {
    case kColorRgb555:
    case kColorRgb565:
    case kColorRgb24:
    case kColorRgba32:
    case kColorAbgr32:
    case kColorArgb32:
    case kColorRgb32:
    case kColorAyuv:
    case kColorUyvy:
    case kColorYuy2:
    case kColorYvyu:
        ProcessSimple();
        return;
    case kColorIyuv:
    case kColorYv12:
        ProcessPlanar();
        return;
    default:
        return;
    }
}

void CFieldRemover::ProcessSimple()
{
    CopyFields(GetInputDataStart(), GetInputLineSize(), mInputHeight);
}

void CFieldRemover::ProcessPlanar()
{
    CopyFields(GetInputYDataStart(), GetInputYLineSize(), GetInputYHeight());
}

void CFieldRemover::CopyFields(unsigned char* start, short line, unsigned short rows)
{
    CMemoryMap map;
    map.SetGap(line);
    // Input and output lengths are equal, so the map does not scale and serves just to find the
    // address of a row.
    map.SetInputLength(rows);
    map.SetOutputLength(rows);
    map.SetStart(start);
    map.Initialize();
    // The map's gap keeps the sign of the line size for stepping, while the copy needs its
    // magnitude.
    const size_t bytes = static_cast<size_t>(std::abs(line));
    // With 5 rows, 0 pairs with 1 and 2 with 3, and row 4 stays as it is. With 0 rows the test
    // fails at once, where a limit of rows - 1 would turn into a huge unsigned number.
    for (unsigned i = 0; i + 1 < rows; i += 2) {
        unsigned char* even = map.GetDataPtr(static_cast<unsigned short>(i));
        unsigned char* odd = map.GetDataPtr(static_cast<unsigned short>(i + 1));
        // A pair reads and writes just its own two rows, so working in place cannot carry a copied
        // row into a later pair.
        if (mSecondField)
            std::memcpy(even, odd, bytes);
        else
            std::memcpy(odd, even, bytes);
    }
}
