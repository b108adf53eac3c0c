#pragma once
// Font enumeration over Qt's font database: EnumFontFamiliesExA reports each installed family
// once per character set it supports. Qt's writing systems map to the Windows character sets
// through one table (Latin is Western 0, Greek 161, Cyrillic 204, ...), so a family's
// "face (script)" names are the same from run to run. Families whose writing systems the table
// does not know are not reported. Tests may replace the font database with a fixed list.
// User-interface thread only (Qt's font database needs the running application).
#include <string>
#include <vector>

#include "platform/user/GdiTypes.h"

// Character sets beyond those of GdiTypes.h.
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE HANGUL_CHARSET = 129;
constexpr BYTE GB2312_CHARSET = 134;
constexpr BYTE CHINESEBIG5_CHARSET = 136;
constexpr BYTE GREEK_CHARSET = 161;
constexpr BYTE TURKISH_CHARSET = 162;
constexpr BYTE VIETNAMESE_CHARSET = 163;
constexpr BYTE HEBREW_CHARSET = 177;
constexpr BYTE ARABIC_CHARSET = 178;
constexpr BYTE BALTIC_CHARSET = 186;
constexpr BYTE RUSSIAN_CHARSET = 204;
constexpr BYTE THAI_CHARSET = 222;
constexpr BYTE EASTEUROPE_CHARSET = 238;

// Font types of the enumeration.
constexpr DWORD RASTER_FONTTYPE = 0x0001;
constexpr DWORD DEVICE_FONTTYPE = 0x0002;
constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

constexpr int LF_FULLFACESIZE = 64;

struct ENUMLOGFONTEXA {
    LOGFONTA elfLogFont;
    BYTE elfFullName[LF_FULLFACESIZE];
    BYTE elfStyle[LF_FACESIZE];
    BYTE elfScript[LF_FACESIZE];
};
using ENUMLOGFONTEX = ENUMLOGFONTEXA;

struct NEWTEXTMETRICEXA {
    TEXTMETRICA ntmTm;
};
using NEWTEXTMETRICEX = NEWTEXTMETRICEXA;

// font: an ENUMLOGFONTEXA, metrics: a NEWTEXTMETRICEXA, both valid for the call only. A result
// of 0 stops the enumeration.
using FONTENUMPROCA = int (*)(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType,
                              LPARAM lParam);
using FONTENUMPROC = FONTENUMPROCA;

// Reports the families matching the request: lfCharSet DEFAULT_CHARSET takes every character
// set, another value that set only; an empty lfFaceName takes every family, a face name that
// family only (exact bytes). Returns the last callback's result, or 1 when nothing was
// reported. hdc may be null: fonts do not depend on the device here.
int EnumFontFamiliesExA(HDC hdc, LOGFONTA* request, FONTENUMPROCA callback, LPARAM lParam,
                        DWORD flags);
#define EnumFontFamiliesEx EnumFontFamiliesExA

// The script name of a character set ("Western", "Greek", ...); "" when the table lacks it.
const char* ScriptNameOfCharSet(BYTE charSet);

// One family as the enumeration reports it.
struct SFontFamily {
    std::string face;
    std::vector<BYTE> charSets; // in the order reported
    bool fixedPitch = false;
};

// Replaces Qt's font database for the enumeration with a fixed list (borrowed; must outlive
// its use); null returns to Qt's. For tests.
void SetFontFamiliesForEnumeration(const std::vector<SFontFamily>* families);
