/*
 * Sizes bitmaps, finds the bitmap header inside a video format block, and copies and frees media
 * types. A type owns its format block and one reference on pUnk: CopyMediaType creates both, and
 * FreeMediaType gives both up. CreateMediaType and DeleteMediaType add the CoTaskMem allocation of
 * the struct itself around those two.
 */
#include "platform/dshow/MediaTypes.h"

#include <cstring>

#include "platform/com/ComRuntime.h"

DWORD GetBitmapSize(const BITMAPINFOHEADER* header)
{
    if (!header)
        return 0;
    // Bits are rounded up to whole 32-bit words: 10 pixels of 24 bits are 240 bits, (240 + 31) /
    // 32 = 8 words, 32 bytes.
    const uint64_t rowBytes =
        ((static_cast<uint64_t>(header->biWidth < 0 ? -int64_t(header->biWidth) : header->biWidth) *
              header->biBitCount +
          31) /
         32) *
        4;
    const int64_t height = header->biHeight < 0 ? -int64_t(header->biHeight) : header->biHeight;
    const uint64_t size = rowBytes * static_cast<uint64_t>(height);
    return size > 0xFFFFFFFFu ? 0 : static_cast<DWORD>(size);
}

const BITMAPINFOHEADER* MediaTypeBitmapHeader(const AM_MEDIA_TYPE& type)
{
    if (!type.pbFormat)
        return nullptr;
    if (type.formattype == FORMAT_VideoInfo && type.cbFormat >= sizeof(VIDEOINFOHEADER))
        return &reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader;
    if (type.formattype == FORMAT_VideoInfo2 && type.cbFormat >= sizeof(VIDEOINFOHEADER2))
        return &reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat)->bmiHeader;
    return nullptr;
}

void FreeMediaType(AM_MEDIA_TYPE& type)
{
    if (type.cbFormat != 0 || type.pbFormat) {
        // Clearing the fields afterwards makes a second call on the same type harmless.
        CoTaskMemFree(type.pbFormat);
        type.cbFormat = 0;
        type.pbFormat = nullptr;
    }
    if (type.pUnk) {
        type.pUnk->Release();
        type.pUnk = nullptr;
    }
}

void DeleteMediaType(AM_MEDIA_TYPE* type)
{
    if (!type)
        return;
    FreeMediaType(*type);
    CoTaskMemFree(type);
}

HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source)
{
    if (!target || !source)
        return E_POINTER;
    if (target == source)
        return S_OK;
    *target = *source;
    if (source->cbFormat != 0 && source->pbFormat) {
        // The struct copy left target pointing at source's block, so target needs its own before
        // either type is freed.
        target->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(source->cbFormat));
        if (!target->pbFormat) {
            target->cbFormat = 0;
            return E_OUTOFMEMORY;
        }
        std::memcpy(target->pbFormat, source->pbFormat, source->cbFormat);
    } else {
        target->cbFormat = 0;
        target->pbFormat = nullptr;
    }
    if (target->pUnk)
        target->pUnk->AddRef();
    return S_OK;
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source)
{
    if (!source)
        return nullptr;
    auto* type = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    if (!type)
        return nullptr;
    if (FAILED(CopyMediaType(type, source))) {
        // A failed copy holds no block and no reference on pUnk, so only the struct is freed;
        // DeleteMediaType would release a reference never taken.
        CoTaskMemFree(type);
        return nullptr;
    }
    return type;
}
