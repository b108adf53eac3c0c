#pragma once
// CFilterPin: names one pin of a wrapped filter before the filter exists and resolves it to a
// live IPin on demand, by name (tag), by media type or by position among the pins of its
// direction. Pins connect through their graph. Owned by its wrapper (created in the wrapper's
// constructor, deleted in its destructor); holds one reference on the resolved IPin. Never
// copied. Used on the thread that owns the graph.
#include <string>

#include "platform/dshow/DShowInterfaces.h"

class CDirectShowFilter;
class CDirectShowGraph;

class CFilterPin {
public:
    // owner: borrowed; the wrapper that owns this pin.
    CFilterPin(CDirectShowFilter* owner, const char* name, bool input);
    CFilterPin(const CFilterPin&) = delete;
    CFilterPin& operator=(const CFilterPin&) = delete;
    // Releases the pin (disconnecting it).
    virtual ~CFilterPin();

    // Releases the pin, then stores the types; GUID_NULL stands for any.
    void SetMediaType(const GUID& major, const GUID& subtype);
    // Sets the name and whether the pin is found by it.
    void SearchTag(const char* name, bool byTag);
    void MakeDynamic(bool dynamic) { mDynamic = dynamic; }
    void SetIndex(int index) { mIndex = index; }

    bool IsInputPin() const { return mInput; }
    CDirectShowFilter* GetFilter() const { return mFilter; }
    CDirectShowGraph* GetGraph() const;
    CFilterPin* GetConnectedPin() const { return mConnectedPin; }
    const char* GetName() const { return mName.c_str(); }

    // The resolved pin, cached; no reference added for the caller (valid until Release or the
    // owner's Release). Null when nothing matches or the owner holds no filter.
    IPin* GetPin();
    // Connects this pin and other through the graph (output side to input side), after
    // disconnecting both. type: borrowed, may be null. False without graph or when it fails.
    bool Connect(CFilterPin* other, const AM_MEDIA_TYPE* type);
    void Disconnect();
    // Disconnects and drops the IPin.
    void Release();

    bool HasSubType(const GUID& subtype);
    bool HasFormatType(const GUID& formatType);
    bool GetTypes(GUID& major, GUID& subtype, GUID& formatType);

    // Pin look-ups on a filter; each returns the pin with one reference for the caller, or null.
    static IPin* FindPinByName(IBaseFilter* filter, PIN_DIRECTION direction, const char* tag);
    static IPin* FindPinByType(IBaseFilter* filter, PIN_DIRECTION direction, const GUID& major,
                               const GUID& subtype);
    static IPin* FindPinByIndex(IBaseFilter* filter, PIN_DIRECTION direction, int index);
    static bool PinOffersType(IPin* pin, const GUID& major, const GUID& subtype);

private:
    // Calls test for each offered type (or the connection's type when connected) until it
    // answers true; true when it did. False without an IPin.
    template <typename Test>
    bool AnyType(Test test);

    CDirectShowFilter* mFilter; // borrowed owner
    std::string mName;
    bool mInput;
    IPin* mPin = nullptr;                // one reference
    CFilterPin* mConnectedPin = nullptr; // borrowed peer
    GUID mMajorType = GUID_NULL;
    GUID mSubtype = GUID_NULL;
    bool mSearchByTag = false;
    bool mDynamic = false;
    int mIndex = -1;
};
