#pragma once
// CCaptureFilter: wrapper of a hardware capture filter, found by the friendly name of its
// device in one category of the system device enumerator and added to the graph under the
// wrapper's name, with the base's "Output" pin. A device that cannot be found or added gives
// no filter and no message. Owns what CInputFilter owns; thread of the graph; never copied.
#include <string>

#include "graph/wrappers/CInputFilter.h"

class CCaptureFilter : public CInputFilter {
public:
    CCaptureFilter(CDirectShowGraph* graph, const char* wrapperName);
    virtual ~CCaptureFilter();

    // Stores a copy of the device's friendly name (null: empty); used at the next Create.
    void SetDeviceName(const char* name);
    const char* GetDeviceName() const { return mDeviceName.c_str(); }

    // CreateHardwareFilter.
    bool Create() override;
    // Finds the device's filter and adds it to the graph. False (released) when a filter is held
    // already, without a graph, when no device of the name binds or the graph refuses it.
    virtual bool CreateHardwareFilter();
    // Binds the first moniker of category whose "FriendlyName" matches the device name
    // (SameName) into the wrapper; whether a filter is held afterwards.
    virtual bool CreateHardwareFilterByCategory(const GUID& category);

    // Whether two device names match: each taken after its first backslash (whole when it has
    // none), compared ignoring the case of ASCII letters. So a moniker display name ending in
    // "\" and the friendly name matches that friendly name.
    static bool SameName(const char* a, const char* b);

protected:
    std::string mDeviceName;
    GUID mCategory = GUID_NULL;
};
