#pragma once
// ULoadedValues: the rules a value read from a saved list or settings file must meet before the
// data model takes it. A file may have been damaged by hand or by a fault anywhere on its way;
// a value that no setter could have produced (a code outside its enumeration, a rate or count no
// real stream has, a negative or non-finite length or ratio, a path holding control characters,
// an output name holding a folder) is not taken: the field keeps the value it held before the
// load (for a new object its default), and the rest of the file loads. Static functions, any
// thread.
#include "frames/TVideoScaling.h"
#include "graph/base/EMediaTypes.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class ULoadedValues {
public:
    virtual ~ULoadedValues() = default;

    static constexpr ULONG kMaxSampleRate = 384000;
    static constexpr USHORT kMaxChannelCount = 8;

    static bool IsSplitterType(LONG code);
    static bool IsVideoType(LONG code);
    static bool IsAudioType(LONG code);
    static bool IsScaling(LONG code);
    // A length in seconds or an aspect ratio: finite and not negative.
    static bool IsMeasure(double value);
    // No control character other than tab, line feed and carriage return, which real file
    // names may hold.
    static bool IsPath(const char* path);
    // An output name as an item holds it: the part after the last '/', and nothing for "." and
    // "..", so that a name never leads into another folder.
    static CString NameOnly(const char* name);

    // field = value when the rule holds; answers whether it did.
    template <typename Field, typename Value>
    static bool Take(Field& field, Value value, bool usable)
    {
        if (usable)
            field = static_cast<Field>(value);
        return usable;
    }
};
