#pragma once
// CMediaType: an AM_MEDIA_TYPE that owns its format block (deep copies, freed on destruction),
// with the comparisons the pin connection uses: full equality and the partial match that
// lets GUID_NULL fields stand for "any". One object per thread; not guarded.
#include "platform/dshow/MediaTypes.h"

class CMediaType : public AM_MEDIA_TYPE {
public:
    CMediaType();
    explicit CMediaType(const GUID* majorType);
    CMediaType(const AM_MEDIA_TYPE& type, HRESULT* result = nullptr);
    CMediaType(const CMediaType& type, HRESULT* result = nullptr);
    virtual ~CMediaType();

    CMediaType& operator=(const AM_MEDIA_TYPE& type);
    CMediaType& operator=(const CMediaType& type);
    // Equal major type, subtype, format type and format bytes.
    bool operator==(const CMediaType& other) const;
    bool operator!=(const CMediaType& other) const { return !(*this == other); }
    HRESULT Set(const CMediaType& type);
    HRESULT Set(const AM_MEDIA_TYPE& type);
    bool IsValid() const { return majortype != GUID_NULL; }

    const GUID* Type() const { return &majortype; }
    void SetType(const GUID* type) { majortype = *type; }
    const GUID* Subtype() const { return &subtype; }
    void SetSubtype(const GUID* type) { subtype = *type; }
    const GUID* FormatType() const { return &formattype; }
    void SetFormatType(const GUID* type) { formattype = *type; }
    BOOL IsFixedSize() const { return bFixedSizeSamples; }
    BOOL IsTemporalCompressed() const { return bTemporalCompression; }
    ULONG GetSampleSize() const { return bFixedSizeSamples ? lSampleSize : 0; }
    // A non-zero size makes the samples fixed-size; 0 makes them variable.
    void SetSampleSize(ULONG size);
    void SetVariableSize() { bFixedSizeSamples = FALSE; }
    void SetTemporalCompression(BOOL compressed) { bTemporalCompression = compressed; }

    BYTE* Format() const { return pbFormat; }
    ULONG FormatLength() const { return cbFormat; }
    // Copies the bytes in as the new format block; false when memory runs out.
    BOOL SetFormat(const BYTE* format, ULONG length);
    void ResetFormatBuffer();
    // A fresh zeroed block of the length (the old one is freed); null on failure.
    BYTE* AllocFormatBuffer(ULONG length);
    // Grows or shrinks the block, keeping the bytes that fit; null on failure.
    BYTE* ReallocFormatBuffer(ULONG length);
    // Back to an empty type (fixed-size samples of 1 byte); the format block and the held
    // interface of the type in use are let go first, so a reused type leaks neither.
    void InitMediaType();

    // Every field that is not GUID_NULL in partial equals this type's; a partial format block,
    // when present, must equal this type's byte for byte.
    bool MatchesPartial(const CMediaType* partial) const;
    // The major type or the format type is GUID_NULL (a null subtype alone is a complete type).
    bool IsPartiallySpecified() const;

private:
    // The empty type's fields, written over whatever is there (nothing is freed).
    void ClearFields();
};

// Deep-copies a type into an enumerator's output slot (CoTaskMemAlloc; caller deletes).
AM_MEDIA_TYPE* CreateMediaTypeCopy(const CMediaType& type);
