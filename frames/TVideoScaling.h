#pragma once
// TVideoScaling: how a picture of one display aspect ratio is fitted into another. Stored by the
// data model (default letter box); any value other than 0 and 1 behaves as letter box.
#include <cstdint>

enum TVideoScaling : int32_t {
    kScaleToFit = 0, // stretch the whole input over the whole output
    kPanScan = 1,    // crop the input so that it fills the output without borders
    kLetterBox = 2,  // shrink the whole input into a black-bordered output rectangle
};
