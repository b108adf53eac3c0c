#pragma once
// UMediaTypeNames: the system's three name tables of media type codes, as constant rows in
// the order in which the DirectShow system inserts them into its own tables: container names
// (12 rows; 3 and 14 share one name), the video codec map (10 rows) and the audio codec map
// (12 rows), each naming the installed compressor that produces the type. Lookups take the
// first matching row and compare names byte for byte (case-sensitive, no normalisation of the
// registered-trademark sign). Static data only; any thread.
#include "graph/base/EMediaTypes.h"
#include "platform/win32/WinTypes.h"

struct SMediaTypeName {
    LONG code;
    const char* name; // static text
};

// A table: its rows in insertion order.
struct SMediaTypeTable {
    const SMediaTypeName* rows;
    int count;
};

class UMediaTypeNames {
public:
    virtual ~UMediaTypeNames() = default;

    static SMediaTypeTable GetSplitterTable();
    static SMediaTypeTable GetVideoCodecTable();
    static SMediaTypeTable GetAudioCodecTable();

    // The name of the first row with the code; "" when none. Static text.
    static const char* FindName(const SMediaTypeTable& table, LONG code);
    // The code of the first row whose name equals the text exactly; 0 when none or for null.
    static LONG FindCode(const SMediaTypeTable& table, const char* name);

    static const char* GetSplitterTypeName(ESplitterType type)
    {
        return FindName(GetSplitterTable(), type);
    }
    static ESplitterType GetSplitterType(const char* name)
    {
        return static_cast<ESplitterType>(FindCode(GetSplitterTable(), name));
    }
    // The compressor display name mapped to the type, whether installed or not.
    static const char* GetVideoCodecName(EVideoType type)
    {
        return FindName(GetVideoCodecTable(), type);
    }
    static const char* GetAudioCodecName(EAudioType type)
    {
        return FindName(GetAudioCodecTable(), type);
    }
};
