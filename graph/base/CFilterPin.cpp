/*
 * Turns a stored description of a pin (name, media types or position) into a live IPin when it is
 * first needed, and caches it. GetPin picks one of three searches, which share the walk in FindPin
 * and differ in their match test. Connect and Disconnect go through the graph and keep the peer
 * pointers of both wrappers matched, and Release disconnects before it drops the pin. The type
 * queries read the agreed type of a connected pin and the offered types of a free one.
 */
#include "graph/base/CFilterPin.h"

#include "graph/base/CDirectShowFilter.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/base/UWideText.h"
#include "platform/com/ComRuntime.h"

namespace {

// Walks the pins of a filter, one per Next, and keeps the first for which match answers true
// (its reference goes to the caller); every other pin is released.
template <typename Match>
IPin* FindPin(IBaseFilter* filter, Match match)
{
    if (filter == nullptr)
        return nullptr;
    IEnumPins* pins = nullptr;
    if (FAILED(filter->EnumPins(&pins)) || pins == nullptr)
        return nullptr;
    pins->Reset();
    IPin* found = nullptr;
    IPin* pin = nullptr;
    while (found == nullptr && pins->Next(1, &pin, nullptr) == S_OK && pin != nullptr) {
        if (match(pin))
            found = pin;
        else
            pin->Release();
        // Cleared so that the loop's null test judges the next fetch, not a pin already released
        // or kept.
        pin = nullptr;
    }
    pins->Release();
    return found;
}

bool HasDirection(IPin* pin, PIN_DIRECTION direction)
{
    PIN_DIRECTION actual = PINDIR_INPUT;
    return SUCCEEDED(pin->QueryDirection(&actual)) && actual == direction;
}

bool IsConnected(IPin* pin)
{
    IPin* peer = nullptr;
    const HRESULT hr = pin->ConnectedTo(&peer);
    if (peer != nullptr)
        peer->Release();
    // Only the explicit "not connected" answer counts as free; any other failure is treated as
    // connected.
    return hr != VFW_E_NOT_CONNECTED;
}

// Calls test for each type the pin offers until it answers true; false when the types cannot
// be enumerated or none passed.
template <typename Test>
bool AnyOfferedType(IPin* pin, Test test)
{
    IEnumMediaTypes* types = nullptr;
    if (FAILED(pin->EnumMediaTypes(&types)) || types == nullptr)
        return false;
    types->Reset();
    bool passed = false;
    AM_MEDIA_TYPE* type = nullptr;
    while (!passed && types->Next(1, &type, nullptr) == S_OK && type != nullptr) {
        passed = test(*type);
        DeleteMediaType(type);
        type = nullptr;
    }
    types->Release();
    return passed;
}

} // namespace

CFilterPin::CFilterPin(CDirectShowFilter* owner, const char* name, bool input)
    : mFilter(owner), mName(name != nullptr ? name : ""), mInput(input)
{}

CFilterPin::~CFilterPin() { Release(); }

CDirectShowGraph* CFilterPin::GetGraph() const
{
    return mFilter != nullptr ? mFilter->GetGraph() : nullptr;
}

void CFilterPin::SetMediaType(const GUID& major, const GUID& subtype)
{
    // The cached pin was found by the old types; dropping it makes the next GetPin search by the
    // new ones.
    Release();
    mMajorType = major;
    mSubtype = subtype;
}

void CFilterPin::SearchTag(const char* name, bool byTag)
{
    // A pin already cached stays in use; the new name counts from the next search on.
    mName = name != nullptr ? name : "";
    mSearchByTag = byTag;
}

IPin* CFilterPin::GetPin()
{
    if (mPin != nullptr) {
        // A dynamic pin is searched for again on each call while it is unconnected, so a pointer
        // from an earlier call loses its reference here. Once connected it is kept, because
        // Release would break the connection.
        if (!mDynamic || mConnectedPin != nullptr)
            return mPin;
        Release();
    }
    IBaseFilter* filter = mFilter != nullptr ? mFilter->GetFilter() : nullptr;
    const PIN_DIRECTION direction = mInput ? PINDIR_INPUT : PINDIR_OUTPUT;
    // The tag wins over the index, and the index over the types. Index -1 means "not set"; any
    // other negative index finds nothing.
    if (mSearchByTag)
        mPin = FindPinByName(filter, direction, mName.c_str());
    else if (mIndex == -1)
        mPin = FindPinByType(filter, direction, mMajorType, mSubtype);
    else
        mPin = FindPinByIndex(filter, direction, mIndex);
    return mPin;
}

IPin* CFilterPin::FindPinByName(IBaseFilter* filter, PIN_DIRECTION direction, const char* tag)
{
    const std::string wanted = tag != nullptr ? tag : "";
    IPin* pin = FindPin(filter, [&](IPin* candidate) {
        PIN_INFO info{};
        if (FAILED(candidate->QueryPinInfo(&info)))
            return false;
        // QueryPinInfo adds a reference on the owning filter, which would leak if it were not
        // released here.
        if (info.pFilter != nullptr)
            info.pFilter->Release();
        info.achName[MAX_PIN_NAME - 1] = 0;
        return info.dir == direction &&
               UWideText::ToMultiByte(info.achName).find(wanted) != std::string::npos;
    });
    if (pin != nullptr)
        return pin;
    // Pin ids are compared only when no pin of the wanted direction has the tag in its name.
    return FindPin(filter, [&](IPin* candidate) {
        LPWSTR id = nullptr;
        if (FAILED(candidate->QueryId(&id)) || id == nullptr)
            return false;
        const bool found = UWideText::ToMultiByte(id).find(wanted) != std::string::npos;
        // The id string is allocated by the pin and belongs to the caller.
        CoTaskMemFree(id);
        return found;
    });
}

IPin* CFilterPin::FindPinByType(IBaseFilter* filter, PIN_DIRECTION direction, const GUID& major,
                                const GUID& subtype)
{
    return FindPin(filter, [&](IPin* candidate) {
        return HasDirection(candidate, direction) && PinOffersType(candidate, major, subtype);
    });
}

IPin* CFilterPin::FindPinByIndex(IBaseFilter* filter, PIN_DIRECTION direction, int index)
{
    if (index < 0)
        return nullptr;
    int position = 0;
    return FindPin(filter, [&](IPin* candidate) {
        if (!HasDirection(candidate, direction))
            return false;
        // Only pins of the wanted direction advance the count. For pins in, out, out and output
        // index 1, the first output compares 0 with 1 and fails, the second compares 1 with 1 and
        // is taken.
        return position++ == index;
    });
}

bool CFilterPin::PinOffersType(IPin* pin, const GUID& major, const GUID& subtype)
{
    if (pin == nullptr)
        return false;
    const bool anyMajor = IsEqualGUID(major, GUID_NULL);
    const bool anySubtype = IsEqualGUID(subtype, GUID_NULL);
    // With neither type given, a pin qualifies just by being unconnected, and its types are not
    // enumerated.
    if (anyMajor && anySubtype)
        return !IsConnected(pin);
    bool connected = false;
    const bool found = AnyOfferedType(pin, [&](const AM_MEDIA_TYPE& type) {
        if (IsConnected(pin)) {
            connected = true;
            return true; // stops the enumeration; the answer is false
        }
        if (FAILED(pin->QueryAccept(&type)))
            return false;
        // The subtype is a real one here, since the case of two open types has already returned.
        if (anyMajor)
            return IsEqualGUID(type.subtype, subtype);
        return IsEqualGUID(type.majortype, major) &&
               (anySubtype || IsEqualGUID(type.subtype, subtype));
    });
    return found && !connected;
}

bool CFilterPin::Connect(CFilterPin* other, const AM_MEDIA_TYPE* type)
{
    CDirectShowGraph* graph = GetGraph();
    if (graph == nullptr || other == nullptr)
        return false;
    // Both ends drop their present connections first. If the new connection then fails, the old
    // ones are not restored.
    Disconnect();
    other->Disconnect();
    if (!graph->ConnectPins(this, other, type))
        return false;
    // The peer pointers are set only after the graph has succeeded, and always in both wrappers,
    // as Disconnect relies on finding the other end through them.
    mConnectedPin = other;
    other->mConnectedPin = this;
    return true;
}

void CFilterPin::Disconnect()
{
    CDirectShowGraph* graph = GetGraph();
    if (graph == nullptr || mConnectedPin == nullptr)
        return;
    CFilterPin* peer = mConnectedPin;
    // DirectShow records a connection on each of its two pins, so each end needs its own
    // disconnect call.
    if (peer->mConnectedPin != nullptr) {
        graph->DisconnectPin(peer);
        peer->mConnectedPin = nullptr;
    }
    graph->DisconnectPin(this);
    // Cleared only after the graph call: until then GetPin hands out the cached pin even when it
    // is dynamic, instead of starting a new search.
    mConnectedPin = nullptr;
}

void CFilterPin::Release()
{
    Disconnect();
    SafeRelease(&mPin);
}

template <typename Test>
bool CFilterPin::AnyType(Test test)
{
    IPin* pin = GetPin();
    if (pin == nullptr)
        return false;
    // A connected pin is judged by the one type agreed for the connection, not by all it could
    // offer.
    if (mConnectedPin == nullptr)
        return AnyOfferedType(pin, test);
    AM_MEDIA_TYPE type{};
    if (FAILED(pin->ConnectionMediaType(&type)))
        return false;
    const bool passed = test(type);
    // ConnectionMediaType fills a structure on the stack, so only its contents are freed; the
    // enumerated types are freed together with their structure.
    FreeMediaType(type);
    return passed;
}

bool CFilterPin::HasSubType(const GUID& subtype)
{
    return AnyType([&](const AM_MEDIA_TYPE& type) { return IsEqualGUID(type.subtype, subtype); });
}

bool CFilterPin::HasFormatType(const GUID& formatType)
{
    return AnyType(
        [&](const AM_MEDIA_TYPE& type) { return IsEqualGUID(type.formattype, formatType); });
}

bool CFilterPin::GetTypes(GUID& major, GUID& subtype, GUID& formatType)
{
    // Answering true at once makes this the first offered type, or the connection's type. On false
    // the three outputs are untouched.
    return AnyType([&](const AM_MEDIA_TYPE& type) {
        major = type.majortype;
        subtype = type.subtype;
        formatType = type.formattype;
        return true;
    });
}
