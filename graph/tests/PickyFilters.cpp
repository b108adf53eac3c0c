/*
 * Makes DirectShow filters whose pins take and offer just what a table of rules says.
 * StPickyFilter and PublishPickyCompressor store rules under a class id and register MakePicky for
 * it. When COM creates that class, MakePicky looks up the rules, counts the instance and builds a
 * filter with a copy of them, so later changes to the table reach only filters made afterwards.
 * The tables have no lock and belong to one thread; only the gate for hanging type checks is
 * guarded, since it is opened by a thread other than the waiting one.
 */
#include "graph/tests/PickyFilters.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <cstring>
#include <memory>
#include <string>

#include "graph/base/UDirectShowUtils.h"
#include "graph/wrappers/EngineFilterInterfaces.h"
#include "platform/com/ComRuntime.h"
#include "platform/dshow/CBaseFilter.h"
#include "platform/dshow/CBaseInputPin.h"
#include "platform/dshow/CBaseOutputPin.h"
#include "platform/dshow/MediaTypes.h"
#include "platform/dshow/SystemDeviceEnum.h"
#include "testsupport/graph/StandInFilters.h"

namespace chaintest {
namespace {

// Compares raw bytes, which is not the numeric order of the fields but is a consistent strict
// order, and that is all a map key needs.
bool GuidBefore(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }

// The comparator is a function pointer, so it has to be given to the constructor; a
// default-constructed map would call a null pointer at its first comparison.
std::map<GUID, SPickyRules, bool (*)(const GUID&, const GUID&)>& RulesTable()
{
    static std::map<GUID, SPickyRules, bool (*)(const GUID&, const GUID&)> table(GuidBefore);
    return table;
}

// The compressors' class ids: Data1 counts them.
constexpr GUID kCompressorBase = {
    0, 0x51C4, 0x4E2B, {0x8A, 0x31, 0x70, 0x69, 0x63, 0x6B, 0x79, 0x00}};

std::mutex gHangLock;
std::condition_variable gHangReleased;
bool gReleased = false; // guarded by gHangLock

// Compares only the major type and the subtype, so an accepted layout passes at any picture size.
// An empty list matches nothing.
bool Offers(const std::vector<EColorFormat>& list, const CMediaType* type)
{
    if (!IsEqualGUID(type->majortype, MEDIATYPE_Video))
        return false;
    return std::any_of(list.begin(), list.end(), [&](EColorFormat format) {
        return IsEqualGUID(type->subtype, UDirectShowUtils::GetColorType(format));
    });
}

class CPickyOutputPin : public CBaseOutputPin {
public:
    CPickyOutputPin(CBaseFilter* filter, CCritSec* lock, std::vector<CMediaType> types,
                    LPCWSTR name)
        : CBaseOutputPin("picky output", filter, lock, nullptr, name), mTypes(std::move(types))
    {}
    // S_FALSE is the refusal. It is not a failure code to SUCCEEDED, so the result has to be
    // compared with S_OK.
    HRESULT CheckMediaType(const CMediaType* type) override
    {
        for (const CMediaType& offered : mTypes)
            if (IsEqualGUID(type->majortype, offered.majortype) &&
                IsEqualGUID(type->subtype, offered.subtype))
                return S_OK;
        return S_FALSE;
    }
    // Types are listed in the order of the rules. With two types, positions 0 and 1 give a type, 2
    // ends the enumeration and -1 is an error.
    HRESULT GetMediaType(int position, CMediaType* type) override
    {
        if (position < 0)
            return E_INVALIDARG;
        if (position >= static_cast<int>(mTypes.size()))
            return VFW_S_NO_MORE_ITEMS;
        *type = mTypes[static_cast<size_t>(position)];
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override
    {
        ALLOCATOR_PROPERTIES wanted = *request;
        wanted.cBuffers = 1;
        // Room for one 320 x 240 picture at four bytes a pixel, 307200 bytes, which also covers
        // the narrower layouts of that size.
        wanted.cbBuffer = 320 * 240 * 4;
        ALLOCATOR_PROPERTIES actual{};
        return allocator->SetProperties(&wanted, &actual);
    }

private:
    std::vector<CMediaType> mTypes;
};

class CPickyInputPin : public CBaseInputPin {
public:
    CPickyInputPin(CBaseFilter* filter, CCritSec* lock, const SPickyRules& rules)
        : CBaseInputPin("picky input", filter, lock, nullptr, u"Input"), mRules(rules)
    {}
    HRESULT CheckMediaType(const CMediaType* type) override
    {
        // Tested first, so a hanging pin refuses every type once released, whatever accepts says.
        // The flag works only together with accepts or acceptsAudio, since without them the filter
        // has no input pin.
        if (mRules.hangs) {
            std::unique_lock<std::mutex> hold(gHangLock);
            // The predicate guards against spurious wake-ups and lets a check that starts after
            // the release return at once.
            gHangReleased.wait(hold, [] { return gReleased; });
            return S_FALSE;
        }
        if (mRules.acceptsAudio)
            return IsEqualGUID(type->majortype, MEDIATYPE_Audio) &&
                           IsEqualGUID(type->subtype, MEDIASUBTYPE_PCM)
                       ? S_OK
                       : S_FALSE;
        return Offers(mRules.accepts, type) ? S_OK : S_FALSE;
    }
    // The input proposes no types of its own, so a connection has to be made with one from the
    // output pin or the caller.
    HRESULT GetMediaType(int, CMediaType*) override { return VFW_S_NO_MORE_ITEMS; }

private:
    SPickyRules mRules;
};

class CPickyFilter : public CBaseFilter, public IConverterSettings, public IPulseRegulatorSettings {
public:
    CPickyFilter(REFCLSID clsid, const SPickyRules& rules)
        : CBaseFilter("picky filter", nullptr, &mLock, clsid)
    {
        // Pins are added as input, picture output, audio output, and absent ones leave no gap:
        // with offers alone, the output is pin 0.
        if (!rules.accepts.empty() || rules.acceptsAudio)
            mPins.emplace_back(new CPickyInputPin(this, &mLock, rules));
        if (!rules.offers.empty()) {
            std::vector<CMediaType> types;
            for (EColorFormat format : rules.offers)
                types.push_back(PictureType(format));
            mPins.emplace_back(new CPickyOutputPin(this, &mLock, std::move(types), u"Output"));
        }
        if (!rules.audioOffers.empty())
            mPins.emplace_back(new CPickyOutputPin(this, &mLock, rules.audioOffers, u"Audio"));
    }
    // Supplies the IUnknown methods that the base filter and both settings interfaces declare, so
    // that all of them share one reference count.
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualGUID(riid, kIidConverterSettings))
            return GetInterface(static_cast<IConverterSettings*>(this), ppv);
        if (IsEqualGUID(riid, kIidPulseRegulatorSettings))
            return GetInterface(static_cast<IPulseRegulatorSettings*>(this), ppv);
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }
    int GetPinCount() override { return static_cast<int>(mPins.size()); }
    CBasePin* GetPin(int index) override
    {
        // The pin stays owned by mPins; an index out of range gives null, which is how enumeration
        // finds the end.
        return index >= 0 && index < GetPinCount() ? mPins[static_cast<size_t>(index)].get()
                                                   : nullptr;
    }
    // This setter and those below accept any value and drop it, so a wrapper that applies its
    // settings does not fail on this filter.
    HRESULT SetUseInputSize(bool) override { return S_OK; }
    HRESULT SetWidth(unsigned short) override { return S_OK; }
    HRESULT SetHeight(unsigned short) override { return S_OK; }
    HRESULT SetUseInputAspectRatio(bool) override { return S_OK; }
    HRESULT SetUseSameAspectRatio(bool) override { return S_OK; }
    HRESULT SetInputAspectRatio(double) override { return S_OK; }
    HRESULT SetOutputAspectRatio(double) override { return S_OK; }
    HRESULT SetScaling(TVideoScaling) override { return S_OK; }
    HRESULT SetFrameRate(double) override { return S_OK; }
    HRESULT SetRegulate(bool) override { return S_OK; }

private:
    // Declared before mPins, so it outlives the pins, which hold its address.
    CCritSec mLock;
    std::vector<std::unique_ptr<CBasePin>> mPins;
};

HRESULT MakePicky(REFCLSID clsid, IUnknown* outer, REFIID riid, void** ppv)
{
    if (outer != nullptr)
        return CLASS_E_NOAGGREGATION;
    auto found = RulesTable().find(clsid);
    if (found == RulesTable().end())
        return REGDB_E_CLASSNOTREG;
    // Counted before the interface is queried, so a creation that then fails for an unsupported
    // interface is counted too.
    ++PickyInstances()[clsid];
    auto* object = new CPickyFilter(clsid, found->second);
    // A new filter starts with a count of zero. This temporary reference keeps it alive during the
    // query; the release below leaves the caller's reference as the only one, or destroys the
    // filter when the query failed.
    object->NonDelegatingAddRef();
    const HRESULT hr = object->NonDelegatingQueryInterface(riid, ppv);
    object->NonDelegatingRelease();
    return hr;
}

// Widens byte by byte without decoding, so it is right for ASCII names only.
std::u16string Wide(const char* text)
{
    std::u16string wide;
    for (const char* c = text; *c != '\0'; ++c)
        wide += static_cast<char16_t>(*c);
    return wide;
}

} // namespace

void ReleaseHungFilters()
{
    {
        // The lock is given up before the notification, so a woken thread does not run straight
        // into a mutex that is still held.
        std::lock_guard<std::mutex> hold(gHangLock);
        gReleased = true;
    }
    gHangReleased.notify_all();
}

CMediaType PictureType(EColorFormat format)
{
    CMediaType type(&MEDIATYPE_Video);
    UDirectShowUtils::MakeVideoInfo(&type, format, false, 320, 240);
    // Points into the type's own format block, which MakeVideoInfo has just filled, so the write
    // below changes the type that is returned.
    VIDEOINFOHEADER* info = reinterpret_cast<VIDEOINFOHEADER*>(type.pbFormat);
    // The unit is 100 nanoseconds: 10,000,000 / 400,000 = 25.
    info->AvgTimePerFrame = 400000; // 25 frames a second
    return type;
}

// Counts are never reset, not even when a StPickyFilter goes away, so a test should compare the
// values before and after.
std::map<GUID, int, bool (*)(const GUID&, const GUID&)>& PickyInstances()
{
    static std::map<GUID, int, bool (*)(const GUID&, const GUID&)> counts(GuidBefore);
    return counts;
}

// Uses find and not the index operator, so asking about an unknown class does not add an entry.
int PickyInstancesOf(REFCLSID clsid)
{
    auto found = PickyInstances().find(clsid);
    return found != PickyInstances().end() ? found->second : 0;
}

StPickyFilter::StPickyFilter(REFCLSID clsid, SPickyRules rules) : mClsid(clsid)
{
    graphtest::RevokeForTest(clsid);
    // The rules are stored before the class is registered, because MakePicky reports an
    // unregistered class when it finds none.
    RulesTable()[clsid] = std::move(rules);
    ComRegisterClassWithId(clsid, &MakePicky);
}

StPickyFilter::~StPickyFilter()
{
    // Filters already made keep working, as their pins hold copies. Two of these objects under one
    // class id would share a single entry, and the first to be destroyed would erase it for both.
    RulesTable().erase(mClsid);
    graphtest::RestoreAfterTest(mClsid);
}

namespace {

std::map<std::string, GUID>& Published()
{
    static std::map<std::string, GUID> published;
    return published;
}

} // namespace

int PickyCompressorInstances(const char* friendlyName)
{
    auto found = Published().find(friendlyName);
    return found != Published().end() ? PickyInstancesOf(found->second) : 0;
}

void PublishPickyCompressor(const char* friendlyName, bool video, SPickyRules rules)
{
    std::map<std::string, GUID>& published = Published();
    auto found = published.find(friendlyName);
    if (found == published.end()) {
        GUID clsid = kCompressorBase;
        // Numbers the classes in order of publication: the first gets 1, the second 2. Entries are
        // never removed from the map, so a number is not used twice.
        clsid.Data1 = static_cast<DWORD>(published.size() + 1);
        ComRegisterClassWithId(clsid, &MakePicky);
        DeviceEntry entry;
        entry.friendlyName = Wide(friendlyName);
        entry.displayName = u"@device:cm:picky\\" + Wide(friendlyName);
        entry.filterClsid = clsid;
        // The category is decided by the first call for a name; video is ignored in later calls.
        // The class is registered beforehand, so a device that can be enumerated can also be
        // created.
        DShowPublishDevice(video ? CLSID_VideoCompressorCategory : CLSID_AudioCompressorCategory,
                           entry);
        found = published.emplace(friendlyName, clsid).first;
    }
    // Runs at every call, so a later test can give the same compressor new rules. They last until
    // the next call, as nothing takes them back when a test ends.
    RulesTable()[found->second] = std::move(rules);
}

} // namespace chaintest
