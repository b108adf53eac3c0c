#pragma once
// The system device enumerator (CLSID_SystemDeviceEnum) and the catalogue it reads. The
// platform's system filters publish their compressors and devices here, by category; a
// category with nothing in it enumerates as "none" (S_FALSE and a null enumerator), never as an
// error. Each entry becomes a moniker whose property bag holds "FriendlyName", "CLSID" and the
// entry's own texts, and whose BindToObject makes the entry's filter. Any thread.
#include <map>
#include <string>

#include "platform/com/ComRuntime.h"
#include "platform/dshow/DShowInterfaces.h"

DEFINE_GUID(CLSID_CDeviceMoniker, 0x4315D437, 0x5B8C, 0x11D0, 0xBD, 0x3B, 0x00, 0xA0, 0xC9, 0x11,
            0xCE, 0x86);

struct DeviceEntry {
    std::u16string friendlyName;
    std::u16string displayName; // the moniker's display name
    CLSID filterClsid;          // made with CoCreateInstance when create is null
    ComCreateFunction create = nullptr;
    std::map<std::u16string, std::u16string> texts; // more property-bag values (VT_BSTR)
};

// Adds an entry to a category (entries keep the order they were published in).
void DShowPublishDevice(REFCLSID category, const DeviceEntry& entry);
// Removes every entry of a category (tests; a provider that rebuilds its list).
void DShowClearCategory(REFCLSID category);
// Adds a routine that publishes a group of entries; it runs once, before the first enumeration
// after it was added.
void DShowAddDeviceProvider(void (*provider)());

HRESULT CreateSystemDeviceEnum(IUnknown* outer, REFIID riid, void** ppv);
