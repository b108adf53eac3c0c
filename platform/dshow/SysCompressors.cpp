// The compressor categories: every encoder of av::EncoderCatalogue published as a moniker of
// the video or audio compressor category, each bound to a CSysEncoder under a class of its own
// (so that BindToObject and CoCreateInstance make the same compressor).
#include <cstdio>
#include <mutex>

#include "platform/dshow/SysEncoder.h"
#include "platform/dshow/SystemDeviceEnum.h"
#include "platform/win32/Guid.h"

namespace {

// Data1 carries the entry's number.
constexpr GUID kEncoderClassBase = {
    0, 0x4C75, 0x4D65, {0x9A, 0x1E, 0x6B, 0x74, 0x43, 0x6F, 0x6D, 0x70}};

HRESULT CreateEncoder(REFCLSID clsid, IUnknown* outer, REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    *ppv = nullptr;
    const av::EncoderEntry* entry = SysEncoderEntry(clsid);
    if (!entry)
        return REGDB_E_CLASSNOTREG;
    if (outer && riid != IID_IUnknown)
        return E_INVALIDARG;
    HRESULT hr = S_OK;
    auto* encoder = new CSysEncoder(*entry, clsid, outer, &hr);
    encoder->NonDelegatingAddRef();
    if (SUCCEEDED(hr))
        hr = encoder->NonDelegatingQueryInterface(riid, ppv);
    encoder->NonDelegatingRelease();
    return hr;
}

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

} // namespace

CLSID SysEncoderClsid(size_t index)
{
    GUID clsid = kEncoderClassBase;
    clsid.Data1 = static_cast<DWORD>(index + 1);
    return clsid;
}

const av::EncoderEntry* SysEncoderEntry(REFCLSID clsid)
{
    GUID base = clsid;
    const size_t number = base.Data1;
    base.Data1 = 0;
    const auto& catalogue = av::EncoderCatalogue();
    if (!IsEqualGUID(base, kEncoderClassBase) || number == 0 || number > catalogue.size())
        return nullptr;
    return &catalogue[number - 1];
}

void SysPublishCompressors()
{
    const auto& catalogue = av::EncoderCatalogue();
    for (size_t i = 0; i < catalogue.size(); ++i) {
        const av::EncoderEntry& entry = catalogue[i];
        const CLSID clsid = SysEncoderClsid(i);
        ComRegisterClassWithId(clsid, CreateEncoder);
        const bool video = entry.kind == av::MediaKind::Video;
        const GUID& category =
            video ? CLSID_VideoCompressorCategory : CLSID_AudioCompressorCategory;
        DeviceEntry device;
        device.friendlyName = Wide(entry.name);
        // Video monikers end in "\FOURCC" (uncompressed video, which has none, in "\<encoder>"),
        // audio ones in "\<tag><name>".
        std::string tail;
        if (video && entry.fourCC == 0) {
            tail = entry.encoder;
        } else if (video) {
            for (int shift = 0; shift < 32; shift += 8)
                tail += static_cast<char>((entry.fourCC >> shift) & 0xFF);
        } else {
            tail = std::to_string(entry.formatTag) + entry.name;
        }
        device.displayName = u"@device:cm:" + Wide(GuidToString(category)) + u"\\" + Wide(tail);
        device.filterClsid = clsid;
        DShowPublishDevice(category, device);
    }
}
