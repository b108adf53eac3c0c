#pragma once
// CResizeMap: the nearest-lower index map through which all resampling is done. Entry i, for
// 0 <= i < output length, is floor(i * input length / output length) * gap: the byte offset of
// the source sample of output position i. A negative gap walks backwards (flipped pictures).
// CMemoryMap adds the start address the offsets are added to (borrowed; the picture's owner
// keeps it valid while the map is read).
// Owns its array; a copy builds an array of its own. One thread at a time.
#include "platform/win32/WinTypes.h"

class CResizeMap {
public:
    CResizeMap() = default;
    CResizeMap(const CResizeMap& other);
    CResizeMap& operator=(const CResizeMap& other);
    virtual ~CResizeMap();

    // Each setter stores the value and frees the array when the value differs.
    void SetInputLength(unsigned short length);
    void SetOutputLength(unsigned short length);
    void SetGap(short gap);
    unsigned short GetInputLength() const { return mInputLength; }
    unsigned short GetOutputLength() const { return mOutputLength; }
    short GetGap() const { return mGap; }

    // Frees the array.
    void Reset();
    // Builds the array when none exists.
    void Initialize();
    bool IsInitialized() const { return mMap != nullptr; }

    // Entry i, unchecked: 0 <= i < output length, after Initialize.
    LONG Map(unsigned short i) const { return mMap[i]; }
    // The whole array (null before Initialize); output length entries.
    const LONG* GetMap() const { return mMap; }

protected:
    unsigned short mInputLength = 0;
    unsigned short mOutputLength = 0;
    short mGap = 0;
    LONG* mMap = nullptr; // owned; output length entries
};

class CMemoryMap : public CResizeMap {
public:
    CMemoryMap() = default;
    CMemoryMap(const CMemoryMap& other) = default;
    CMemoryMap& operator=(const CMemoryMap& other) = default;
    ~CMemoryMap() override = default;

    void SetStart(unsigned char* start) { mStart = start; }
    unsigned char* GetStart() const { return mStart; }
    unsigned char* GetDataPtr(unsigned short i) const { return mStart + Map(i); }
    unsigned char GetData(unsigned short i) const { return *GetDataPtr(i); }

private:
    unsigned char* mStart = nullptr; // borrowed
};
