#pragma once
// UDeviceMonikers: walks one category of the system device enumerator and hands each moniker
// whose display name and "FriendlyName" can both be read to a visitor, with both names as UTF-8
// text. An empty or missing category, or an enumerator that cannot be made, visits nothing; a
// moniker whose names cannot be read is skipped silently. No state; any thread.
#include <functional>

#include "platform/dshow/DShowInterfaces.h"

class UDeviceMonikers {
public:
    virtual ~UDeviceMonikers() = default;
    // moniker: borrowed for the visit. Texts valid for the visit only.
    using TVisitor =
        std::function<void(IMoniker* moniker, const char* displayName, const char* friendlyName)>;
    static void Enumerate(REFGUID category, const TVisitor& visit);
};
