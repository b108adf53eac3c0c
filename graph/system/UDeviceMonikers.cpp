/*
 * Walks a device category through COM and offers each readable moniker to a callback. Enumerate
 * owns the walk and asks ReadFriendlyName for the second name; BindFirst is a walk whose visitor
 * stops once a filter has been bound. References taken during the walk are released there, and
 * only the filter BindFirst returns passes to the caller.
 */
#include "graph/system/UDeviceMonikers.h"

#include <string>

#include "graph/base/UWideText.h"
#include "platform/com/ComInterfaces.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/OleAuto.h"

bool UDeviceMonikers::ReadFriendlyName(IMoniker* moniker, std::string& name)
{
    void* object = nullptr;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, &object)) ||
        object == nullptr)
        return false;
    auto* bag = static_cast<IPropertyBag*>(object);
    VARIANT value;
    VariantInit(&value);
    const bool read = SUCCEEDED(bag->Read(u"FriendlyName", &value, nullptr)) &&
                      value.vt == VT_BSTR && value.bstrVal != nullptr;
    if (read)
        name = UWideText::ToMultiByte(value.bstrVal);
    // Frees the string the property bag allocated, so it must come after the name has been
    // converted. It also runs when the value had another type.
    VariantClear(&value);
    bag->Release();
    return read;
}

void UDeviceMonikers::Enumerate(REFGUID category, const TVisitor& visit)
{
    void* object = nullptr;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ICreateDevEnum, &object)) ||
        object == nullptr)
        return;
    auto* devices = static_cast<ICreateDevEnum*>(object);
    IEnumMoniker* monikers = nullptr;
    // An empty category answers S_FALSE with no enumerator, which SUCCEEDED would let through,
    // hence the exact comparison with S_OK.
    if (devices->CreateClassEnumerator(category, &monikers, 0) == S_OK && monikers != nullptr) {
        monikers->Reset();
        IMoniker* moniker = nullptr;
        bool stop = false;
        while (!stop && monikers->Next(1, &moniker, nullptr) == S_OK && moniker != nullptr) {
            LPOLESTR wideName = nullptr;
            std::string friendlyName;
            if (SUCCEEDED(moniker->GetDisplayName(nullptr, nullptr, &wideName)) &&
                wideName != nullptr && ReadFriendlyName(moniker, friendlyName)) {
                const std::string displayName = UWideText::ToMultiByte(wideName);
                stop = visit(moniker, displayName.c_str(), friendlyName.c_str());
            }
            // Outside the block above because the display name may have been read while the
            // friendly name was not.
            if (wideName != nullptr)
                CoTaskMemFree(wideName);
            moniker->Release();
            moniker = nullptr;
        }
        monikers->Release();
    }
    devices->Release();
}

IBaseFilter* UDeviceMonikers::BindFirst(REFGUID category, const TPicker& pick)
{
    IBaseFilter* found = nullptr;
    // A moniker that pick accepts but that fails to bind leaves found null, so the walk goes on to
    // the next one.
    Enumerate(category, [&](IMoniker* moniker, const char* displayName, const char* friendlyName) {
        void* filter = nullptr;
        if (pick(displayName, friendlyName) &&
            SUCCEEDED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, &filter)) &&
            filter != nullptr)
            found = static_cast<IBaseFilter*>(filter);
        return found != nullptr;
    });
    return found;
}
