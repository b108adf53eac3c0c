#pragma once
// UDeviceMonikers: walks one category of the system device enumerator and hands each moniker
// whose display name and "FriendlyName" can both be read to a visitor, with both names as UTF-8
// text, until the visitor asks to stop; and binds the first moniker that a test picks to its
// filter. An empty or missing category, or an enumerator that cannot be made, visits nothing; a
// moniker whose names cannot be read is skipped silently. No state; any thread.
#include <string>

#include <functional>

#include "platform/dshow/DShowInterfaces.h"

class UDeviceMonikers {
public:
    virtual ~UDeviceMonikers() = default;
    // moniker: borrowed for the visit. Texts valid for the visit only. Answers true to stop.
    using TVisitor =
        std::function<bool(IMoniker* moniker, const char* displayName, const char* friendlyName)>;
    static void Enumerate(REFGUID category, const TVisitor& visit);
    // The filter of the first moniker that pick accepts and that binds; one reference for the
    // caller; null when none.
    using TPicker = std::function<bool(const char* displayName, const char* friendlyName)>;
    static IBaseFilter* BindFirst(REFGUID category, const TPicker& pick);
    // The moniker's "FriendlyName"; false when its property bag or the name cannot be read.
    static bool ReadFriendlyName(IMoniker* moniker, std::string& name);
};
