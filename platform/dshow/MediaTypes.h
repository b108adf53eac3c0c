#pragma once
// The functions that copy and free media types and read their format blocks. The layouts
// (AM_MEDIA_TYPE, VIDEOINFOHEADER, WAVEFORMATEX and the rest) are the shared media formats'
// (platform/mediaformat/MediaFormats.h). A media type's format block is CoTaskMemAlloc'd and
// owned by the type; FreeMediaType frees the block, DeleteMediaType the block and the type.
#include "platform/com/Unknown.h"
#include "platform/dshow/DShowGuids.h"
#include "platform/mediaformat/MediaFormats.h"

// The image size of a bitmap header: rows padded to four bytes, times |height|.
DWORD GetBitmapSize(const BITMAPINFOHEADER* header);
// The bitmap header inside a video format block (VIDEOINFOHEADER or VIDEOINFOHEADER2), or null
// when the type carries neither or its block is too short.
const BITMAPINFOHEADER* MediaTypeBitmapHeader(const AM_MEDIA_TYPE& type);

// Frees the format block of a type (and releases pUnk), leaving the type's GUIDs as they are.
void FreeMediaType(AM_MEDIA_TYPE& type);
// Frees a type made by CreateMediaType or handed out by an enumerator; null is allowed.
void DeleteMediaType(AM_MEDIA_TYPE* type);
// Deep copy of source into target (target's previous block is not freed).
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source);
// A CoTaskMemAlloc'd deep copy that the caller frees with DeleteMediaType; null on failure.
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source);
