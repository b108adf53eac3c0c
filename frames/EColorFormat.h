#pragma once
// EColorFormat: the pixel layouts every frame algorithm names. The numeric values travel between
// the libraries, the filters and the media-type utilities, so they never change.
#include <cstdint>

enum EColorFormat : int32_t {
    kColorNone = 0,       // no picture; as a wanted output: the system chooses
    kColorPalette8 = 100, // 8 bits per pixel, palette bitmaps only
    kColorRgb555 = 101,   // 16-bit word: bits 14-10 red, 9-5 green, 4-0 blue
    kColorRgb565 = 102,   // 16-bit word: bits 15-11 red, 10-5 green, 4-0 blue
    kColorRgb24 = 103,    // blue, green, red; rows padded to 4 bytes
    kColorRgba32 = 104,   // red, green, blue, alpha
    kColorAbgr32 = 105,   // alpha, blue, green, red
    kColorArgb32 = 106,   // blue, green, red, alpha
    kColorRgb32 = 107,    // blue, green, red, one ignored byte
    kColorAyuv = 200,     // 4 bytes a pixel: alpha, Y, U, V
    kColorUyvy = 201,     // packed 4:2:2: U Y0 V Y1
    kColorY411 = 202,     // sizes only
    kColorY211 = 203,     // sizes only
    kColorYuy2 = 204,     // packed 4:2:2: Y0 U Y1 V
    kColorYvyu = 205,     // packed 4:2:2: Y0 V Y1 U
    kColorIf09 = 206,     // sizes only
    kColorIyuv = 207,     // planar 4:2:0: Y, U, V
    kColorYv12 = 208,     // planar 4:2:0: Y, V, U
    kColorYvu9 = 209,     // planar 4:1:0: Y, V, U
    kColorGrey = 1000,    // luma plane only
};

// The RGB family of the converter's scaler and bridge choice: 101 to 107 inclusive.
inline bool IsRgbColor(EColorFormat format) { return format >= 101 && format <= 107; }
// 16-bit RGB: 101 and 102.
inline bool IsRgb16Color(EColorFormat format) { return format == 101 || format == 102; }
