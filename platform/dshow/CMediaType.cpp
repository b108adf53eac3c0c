/*
 * Manages the memory behind a media type: copying, replacing, resizing and comparing its format
 * block. Every path that replaces the contents frees the old block first or swaps it for a new
 * one, and a failed copy ends as the empty type. cbFormat and pbFormat change together, which the
 * comparisons rely on.
 */
#include "platform/dshow/CMediaType.h"

#include <cstring>

#include "platform/com/ComRuntime.h"

CMediaType::CMediaType() { ClearFields(); }

CMediaType::CMediaType(const GUID* majorType)
{
    ClearFields();
    if (majorType)
        majortype = *majorType;
}

CMediaType::CMediaType(const AM_MEDIA_TYPE& type, HRESULT* result)
{
    // The base structure starts with undefined fields, so they get defined values before anything
    // else touches them.
    ClearFields();
    HRESULT hr = CopyMediaType(this, &type);
    if (FAILED(hr))
        ClearFields(); // a failed copy holds no block and no reference of its own
    if (result)
        *result = hr;
}

CMediaType::CMediaType(const CMediaType& type, HRESULT* result)
    : CMediaType(static_cast<const AM_MEDIA_TYPE&>(type), result)
{}

CMediaType::~CMediaType() { FreeMediaType(*this); }

void CMediaType::InitMediaType()
{
    // The order matters: clearing first would lose the pointers that have to be freed.
    FreeMediaType(*this);
    ClearFields();
}

void CMediaType::ClearFields()
{
    // Only the AM_MEDIA_TYPE part is zeroed. The class has virtual functions, and a memset over
    // the whole object would overwrite its hidden table pointer.
    std::memset(static_cast<AM_MEDIA_TYPE*>(this), 0, sizeof(AM_MEDIA_TYPE));
    bFixedSizeSamples = TRUE;
    lSampleSize = 1;
}

HRESULT CMediaType::Set(const AM_MEDIA_TYPE& type)
{
    // Setting a type from itself would free the source block before copying it.
    if (&type == static_cast<const AM_MEDIA_TYPE*>(this))
        return S_OK;
    FreeMediaType(*this);
    HRESULT hr = CopyMediaType(this, &type);
    if (FAILED(hr))
        ClearFields(); // a failed copy holds no block and no reference of its own
    return hr;
}

HRESULT CMediaType::Set(const CMediaType& type)
{
    return Set(static_cast<const AM_MEDIA_TYPE&>(type));
}

CMediaType& CMediaType::operator=(const AM_MEDIA_TYPE& type)
{
    Set(type);
    return *this;
}

CMediaType& CMediaType::operator=(const CMediaType& type)
{
    Set(type);
    return *this;
}

bool CMediaType::operator==(const CMediaType& other) const
{
    // Sample size and the fixed-size and compression flags are not compared. The zero test keeps
    // null block pointers out of memcmp.
    return majortype == other.majortype && subtype == other.subtype &&
           formattype == other.formattype && cbFormat == other.cbFormat &&
           (cbFormat == 0 || std::memcmp(pbFormat, other.pbFormat, cbFormat) == 0);
}

void CMediaType::SetSampleSize(ULONG size)
{
    if (size == 0) {
        // lSampleSize keeps its old number, but GetSampleSize answers 0 while the size is
        // variable.
        SetVariableSize();
    } else {
        bFixedSizeSamples = TRUE;
        lSampleSize = size;
    }
}

BOOL CMediaType::SetFormat(const BYTE* format, ULONG length)
{
    if (length && !format)
        return FALSE;
    // Null is also the normal answer for length 0, so only a non-zero length makes it a failure.
    // The old block is freed here, so format must not point into it.
    if (!AllocFormatBuffer(length) && length)
        return FALSE;
    if (length)
        std::memcpy(pbFormat, format, length);
    return TRUE;
}

void CMediaType::ResetFormatBuffer()
{
    CoTaskMemFree(pbFormat);
    pbFormat = nullptr;
    cbFormat = 0;
}

BYTE* CMediaType::AllocFormatBuffer(ULONG length)
{
    // The old block goes first, so a failed allocation leaves the type with no block and length 0.
    ResetFormatBuffer();
    if (length == 0)
        return nullptr;
    pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(length));
    if (!pbFormat)
        return nullptr;
    std::memset(pbFormat, 0, length);
    cbFormat = length;
    return pbFormat;
}

BYTE* CMediaType::ReallocFormatBuffer(ULONG length)
{
    if (length == cbFormat)
        return pbFormat;
    if (length == 0) {
        ResetFormatBuffer();
        return nullptr;
    }
    auto* grown = static_cast<BYTE*>(CoTaskMemAlloc(length));
    // Unlike AllocFormatBuffer, a failure here keeps the old block and its length.
    if (!grown)
        return nullptr;
    std::memset(grown, 0, length);
    // Growing from 40 to 48 bytes copies 40 and leaves 8 zero; shrinking from 40 to 16 copies the
    // first 16.
    if (pbFormat)
        std::memcpy(grown, pbFormat, cbFormat < length ? cbFormat : length);
    CoTaskMemFree(pbFormat);
    pbFormat = grown;
    cbFormat = length;
    return pbFormat;
}

bool CMediaType::MatchesPartial(const CMediaType* partial) const
{
    if (!partial)
        return true;
    if (partial->majortype != GUID_NULL && partial->majortype != majortype)
        return false;
    if (partial->subtype != GUID_NULL && partial->subtype != subtype)
        return false;
    // The format bytes count only when partial names a format type. Lengths are compared first, so
    // memcmp stays inside both blocks.
    if (partial->formattype != GUID_NULL) {
        if (partial->formattype != formattype)
            return false;
        if (partial->cbFormat != 0 && (partial->cbFormat != cbFormat ||
                                       std::memcmp(partial->pbFormat, pbFormat, cbFormat) != 0))
            return false;
    }
    return true;
}

bool CMediaType::IsPartiallySpecified() const
{
    return majortype == GUID_NULL || formattype == GUID_NULL;
}

AM_MEDIA_TYPE* CreateMediaTypeCopy(const CMediaType& type) { return CreateMediaType(&type); }
