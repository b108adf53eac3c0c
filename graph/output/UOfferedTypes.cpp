/*
 * Copies a pin's media types into a vector and gives checked access to the wave format in one of
 * them.
 */
#include "graph/output/UOfferedTypes.h"

#include "platform/dshow/MediaTypes.h"

std::vector<CMediaType> UOfferedTypes::Of(IPin* pin)
{
    std::vector<CMediaType> types;
    IEnumMediaTypes* list = nullptr;
    if (pin == nullptr || FAILED(pin->EnumMediaTypes(&list)) || list == nullptr)
        return types;
    AM_MEDIA_TYPE* type = nullptr;
    while (list->Next(1, &type, nullptr) == S_OK && type != nullptr) {
        // The copy must come before DeleteMediaType, which frees the enumerator's block.
        types.emplace_back(*type);
        DeleteMediaType(type);
        type = nullptr;
    }
    list->Release();
    return types;
}

const WAVEFORMATEX* UOfferedTypes::WaveFormatOf(const AM_MEDIA_TYPE& type)
{
    // The 16 bytes before cbSize are all a plain PCM block carries.
    if (!IsEqualGUID(type.formattype, FORMAT_WaveFormatEx) || type.pbFormat == nullptr ||
        type.cbFormat < sizeof(WAVEFORMATEX) - sizeof(WORD))
        return nullptr;
    // A block of just 16 bytes passes, so check cbFormat before reading cbSize.
    return reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat);
}
