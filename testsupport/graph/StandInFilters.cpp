/*
 * Replaces COM classes with configurable fakes for the length of a test. StStandIn moves aside the
 * class registered under an id, registers one shared factory function there and stores the shape
 * that function looks up when a filter is created. The resulting filter shows only the pins and
 * optional interfaces its shape names, and writes the settings calls it receives as text into
 * StandInCalls. When the guard goes, the earlier class is put back through its saved factory.
 * Shapes, calls, driver state and saved factories are process-wide and have no lock.
 */
#include "testsupport/graph/StandInFilters.h"

#include <map>
#include <memory>
#include <cstring>
#include <sstream>

#include "graph/base/CDirectShowFilter.h"
#include "graph/wrappers/EngineFilterInterfaces.h"
#include "graph/base/UWideText.h"
#include "platform/com/ComRuntime.h"
#include "platform/dshow/CBaseFilter.h"
#include "platform/dshow/CBaseInputPin.h"
#include "platform/dshow/CBaseOutputPin.h"
#include "platform/dshow/CMediaType.h"
#include "platform/dshow/CompressionInterfaces.h"

namespace graphtest {
namespace {

// Orders ids by their raw bytes. The order itself means nothing, but two ids count as the same key
// exactly when all 16 bytes match.
struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const { return memcmp(&a, &b, sizeof(GUID)) < 0; }
};
std::map<GUID, SStandInShape, GuidLess>& Shapes()
{
    static std::map<GUID, SStandInShape, GuidLess> shapes;
    return shapes;
}

template <typename T>
void Record(const char* method, T value)
{
    std::ostringstream text;
    text << method << ' ' << value;
    StandInCalls().push_back(text.str());
}

// Builds a type that says nothing beyond its major type: no subtype and no format block.
CMediaType TypeOf(const GUID& major)
{
    CMediaType type;
    type.SetType(&major);
    type.SetSubtype(&GUID_NULL);
    type.SetFormatType(&FORMAT_None);
    return type;
}

class CStandInOutputPin : public CBaseOutputPin, public IAMStreamControl {
public:
    CStandInOutputPin(CBaseFilter* filter, CCritSec* lock, const SStandInPin& pin)
        : CBaseOutputPin("stand-in output", filter, lock, nullptr, pin.name.c_str()),
          mMajor(pin.major), mStreamControl(pin.streamControl), mTypes(pin.types)
    {
        // A pin set up without types still offers one, made from its major type, so it can be
        // connected.
        if (mTypes.empty())
            mTypes.push_back(TypeOf(mMajor));
    }
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        // The class always implements stream control, but a query finds it only when the shape
        // asks for it. That lets a test cover both kinds of pin.
        if (mStreamControl && IsEqualGUID(riid, IID_IAMStreamControl))
            return GetInterface(static_cast<IAMStreamControl*>(this), ppv);
        return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
    }
    HRESULT StartAt(const REFERENCE_TIME*, DWORD) override { return S_OK; }
    HRESULT StopAt(const REFERENCE_TIME*, BOOL, DWORD) override { return S_OK; }
    HRESULT GetInfo(AM_STREAM_INFO*) override { return E_NOTIMPL; }
    // Only major type and subtype have to match. Format details may differ, so a caller can change
    // size or rate in an offered type and still connect.
    HRESULT CheckMediaType(const CMediaType* type) override
    {
        for (const CMediaType& offered : mTypes)
            if (IsEqualGUID(*type->Type(), *offered.Type()) &&
                IsEqualGUID(*type->Subtype(), *offered.Subtype()))
                return S_OK;
        return S_FALSE;
    }
    HRESULT GetMediaType(int position, CMediaType* type) override
    {
        if (position < 0)
            return E_INVALIDARG;
        if (position >= static_cast<int>(mTypes.size()))
            return VFW_S_NO_MORE_ITEMS;
        *type = mTypes[static_cast<size_t>(position)];
        return S_OK;
    }
    // Replaces the requested count and size with one buffer of 4096 bytes, enough for a pin that
    // sends nothing.
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override
    {
        ALLOCATOR_PROPERTIES wanted = *request;
        wanted.cBuffers = 1;
        wanted.cbBuffer = 4096;
        ALLOCATOR_PROPERTIES actual{};
        return allocator->SetProperties(&wanted, &actual);
    }

private:
    GUID mMajor;
    bool mStreamControl;
    std::vector<CMediaType> mTypes;
};

class CStandInInputPin : public CBaseInputPin {
public:
    CStandInInputPin(CBaseFilter* filter, CCritSec* lock, const SStandInPin& pin)
        : CBaseInputPin("stand-in input", filter, lock, nullptr, pin.name.c_str()),
          mMajor(pin.major)
    {}
    // A major type of GUID_NULL in the shape makes the pin accept all types; otherwise only the
    // major type is compared.
    HRESULT CheckMediaType(const CMediaType* type) override
    {
        return IsEqualGUID(mMajor, GUID_NULL) || IsEqualGUID(*type->Type(), mMajor) ? S_OK
                                                                                    : S_FALSE;
    }
    HRESULT GetMediaType(int, CMediaType*) override { return VFW_S_NO_MORE_ITEMS; }

private:
    GUID mMajor;
};

// One object implements all the optional interfaces, and the shape decides which of them a query
// can find. Where several interfaces declare the same method, such as SetWidth or SetFrameRate, a
// single override serves them all, so the recorded text does not tell which interface was used.
class CStandIn : public CBaseFilter,
                 public IFileSourceFilter,
                 public IScreenCaptureSettings,
                 public IStillPicturesSettings,
                 public IAudioCdTrackSettings,
                 public IDmoWrapperInit,
                 public IFileSinkFilter,
                 public IConfigInterleaving,
                 public IDVEnc,
                 public IConverterSettings,
                 public IPulseRegulatorSettings,
                 public IAMVfwCompressDialogs {
public:
    CStandIn(REFCLSID clsid, const SStandInShape& setup)
        : CBaseFilter("stand-in", nullptr, &mLock, clsid), mShape(setup)
    {
        // Pins are made in the order of the shape's list, so a pin's index is its position there.
        for (const SStandInPin& pin : mShape.pins) {
            if (pin.input)
                mPins.emplace_back(new CStandInInputPin(this, &mLock, pin));
            else
                mPins.emplace_back(new CStandInOutputPin(this, &mLock, pin));
        }
    }
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        // Each optional interface needs its flag as well as its id. Without the flag the query
        // falls through to the base class, as if the filter did not have the interface. The cast
        // matters because each base has its own address inside the object.
        if (mShape.fileSource && IsEqualGUID(riid, IID_IFileSourceFilter))
            return GetInterface(static_cast<IFileSourceFilter*>(this), ppv);
        if (mShape.screenCapture && IsEqualGUID(riid, kIidScreenCaptureSettings))
            return GetInterface(static_cast<IScreenCaptureSettings*>(this), ppv);
        if (mShape.stillPictures && IsEqualGUID(riid, kIidStillPicturesSettings))
            return GetInterface(static_cast<IStillPicturesSettings*>(this), ppv);
        if (mShape.cdTrack && IsEqualGUID(riid, kIidAudioCdTrackSettings))
            return GetInterface(static_cast<IAudioCdTrackSettings*>(this), ppv);
        if (mShape.fileSink && IsEqualGUID(riid, IID_IFileSinkFilter))
            return GetInterface(static_cast<IFileSinkFilter*>(this), ppv);
        if (mShape.interleaving && IsEqualGUID(riid, IID_IConfigInterleaving))
            return GetInterface(static_cast<IConfigInterleaving*>(this), ppv);
        if (mShape.converter && IsEqualGUID(riid, kIidConverterSettings))
            return GetInterface(static_cast<IConverterSettings*>(this), ppv);
        if (mShape.pulseRegulator && IsEqualGUID(riid, kIidPulseRegulatorSettings))
            return GetInterface(static_cast<IPulseRegulatorSettings*>(this), ppv);
        if (mShape.dialogs && IsEqualGUID(riid, IID_IAMVfwCompressDialogs))
            return GetInterface(static_cast<IAMVfwCompressDialogs*>(this), ppv);
        if (mShape.dvEncoder && IsEqualGUID(riid, IID_IDVEnc))
            return GetInterface(static_cast<IDVEnc*>(this), ppv);
        if (mShape.dmoWrapper && IsEqualGUID(riid, kIidDmoWrapperFilter))
            return GetInterface(static_cast<IDmoWrapperInit*>(this), ppv);
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }
    int GetPinCount() override { return static_cast<int>(mPins.size()); }
    CBasePin* GetPin(int index) override
    {
        return index >= 0 && index < GetPinCount() ? mPins[static_cast<size_t>(index)].get()
                                                   : nullptr;
    }

    // IFileSourceFilter
    HRESULT Load(LPCOLESTR file, const AM_MEDIA_TYPE*) override
    {
        // Recorded before the result is returned, so a load that the shape makes fail still leaves
        // its line. SetFileName works in the same way.
        Record("Load", UWideText::ToMultiByte(file));
        return mShape.loadResult;
    }
    // GetCurFile of both the file source and the file sink.
    HRESULT GetCurFile(LPOLESTR*, AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    // IFileSinkFilter
    HRESULT SetFileName(LPCOLESTR file, const AM_MEDIA_TYPE*) override
    {
        Record("SetFileName", UWideText::ToMultiByte(file));
        return mShape.loadResult;
    }
    // IConfigInterleaving
    HRESULT put_Mode(InterleavingMode mode) override
    {
        return Recorded("put_Mode", static_cast<int>(mode));
    }
    HRESULT get_Mode(InterleavingMode*) override { return E_NOTIMPL; }
    HRESULT put_Interleaving(const REFERENCE_TIME*, const REFERENCE_TIME*) override
    {
        // The two times are not recorded, only that the call came. The empty value leaves a space
        // after the name, so the text to compare is "put_Interleaving ".
        return Recorded("put_Interleaving", "");
    }
    HRESULT get_Interleaving(REFERENCE_TIME*, REFERENCE_TIME*) override { return E_NOTIMPL; }
    // IScreenCaptureSettings (SetWidth and SetHeight shared with the pictures' settings)
    HRESULT SetCapture(EScreenCapture mode) override
    {
        return Recorded("SetCapture", static_cast<int>(mode));
    }
    HRESULT SetWindow(HWND window) override
    {
        // A handle differs from run to run, so only its presence is recorded, which keeps the text
        // comparable.
        return Recorded("SetWindow", window != nullptr ? "window" : "none");
    }
    HRESULT SetX(unsigned short x) override { return Recorded("SetX", x); }
    HRESULT SetY(unsigned short y) override { return Recorded("SetY", y); }
    HRESULT SetWidth(unsigned short width) override { return Recorded("SetWidth", width); }
    HRESULT SetHeight(unsigned short height) override { return Recorded("SetHeight", height); }
    HRESULT SetWantCursor(bool wantCursor) override
    {
        return Recorded("SetWantCursor", wantCursor);
    }
    HRESULT SetBlockSize(unsigned short blockSize) override
    {
        return Recorded("SetBlockSize", blockSize);
    }
    HRESULT SetFrameRate(double rate) override { return Recorded("SetFrameRate", rate); }
    // IStillPicturesSettings
    HRESULT AddFile(const char* path, double duration, double aspectRatio) override
    {
        // Joins the three arguments with spaces: a path a.bmp with duration 5 and ratio 1.5 gives
        // "AddFile a.bmp 5 1.5".
        std::ostringstream text;
        text << path << ' ' << duration << ' ' << aspectRatio;
        return Recorded("AddFile", text.str());
    }
    // IAudioCdTrackSettings
    HRESULT SetAdapterId(unsigned char id) override
    {
        // Without the cast a stream would write an unsigned char as a character, so id 5 would
        // become a control code instead of the digit.
        return Recorded("SetAdapterId", static_cast<int>(id));
    }
    HRESULT GetAdapterId(unsigned char*) override { return Recorded("GetAdapterId", ""); }
    HRESULT SetScsiId(unsigned char id) override
    {
        return Recorded("SetScsiId", static_cast<int>(id));
    }
    HRESULT GetScsiId(unsigned char*) override { return Recorded("GetScsiId", ""); }
    HRESULT SetTrackNumber(unsigned char track) override
    {
        return Recorded("SetTrackNumber", static_cast<int>(track));
    }

    // IConverterSettings (SetWidth and SetHeight shared with the others)
    HRESULT SetUseInputSize(bool use) override { return Recorded("SetUseInputSize", use); }
    HRESULT SetUseInputAspectRatio(bool use) override
    {
        return Recorded("SetUseInputAspectRatio", use);
    }
    HRESULT SetUseSameAspectRatio(bool use) override
    {
        return Recorded("SetUseSameAspectRatio", use);
    }
    HRESULT SetInputAspectRatio(double ratio) override
    {
        return Recorded("SetInputAspectRatio", ratio);
    }
    HRESULT SetOutputAspectRatio(double ratio) override
    {
        return Recorded("SetOutputAspectRatio", ratio);
    }
    HRESULT SetScaling(TVideoScaling scaling) override
    {
        return Recorded("SetScaling", static_cast<int>(scaling));
    }
    // IPulseRegulatorSettings (SetFrameRate shared with the screen capture's)
    HRESULT SetRegulate(bool regulate) override { return Recorded("SetRegulate", regulate); }
    // IAMVfwCompressDialogs
    HRESULT ShowDialog(int dialog, HWND) override
    {
        Record("ShowDialog", dialog);
        // Behaves like a compressor that has an about box and no settings dialog: the question
        // about the settings dialog is answered with S_FALSE, and other requests fail.
        if (dialog == VfwCompressDialog_QueryAbout || dialog == VfwCompressDialog_About)
            return S_OK;
        return dialog == VfwCompressDialog_QueryConfig ? S_FALSE : E_FAIL;
    }
    // Serves the usual two calls. A null buffer asks for the size, and the second call copies the
    // bytes. With 5 bytes of state the first call sets size to 5, and a second call with room for
    // 4 gets E_INVALIDARG and nothing is written.
    HRESULT GetState(void* state, int* size) override
    {
        const int needed = static_cast<int>(StandInState().size());
        if (state == nullptr) {
            *size = needed;
            return S_OK;
        }
        if (*size < needed)
            return E_INVALIDARG;
        memcpy(state, StandInState().data(), StandInState().size());
        return S_OK;
    }
    HRESULT SetState(void* state, int size) override
    {
        StandInState().assign(static_cast<const char*>(state), static_cast<size_t>(size));
        return S_OK;
    }
    HRESULT SendDriverMessage(int, LONG, LONG) override { return E_NOTIMPL; }
    // IDVEnc
    HRESULT get_IFormatResolution(int*, int*, int*, BYTE, DVINFO*) override { return E_NOTIMPL; }
    HRESULT put_IFormatResolution(int videoFormat, int dvFormat, int resolution, BYTE withInfo,
                                  DVINFO*) override
    {
        std::ostringstream text;
        text << videoFormat << ' ' << dvFormat << ' ' << resolution << ' '
             << static_cast<int>(withInfo);
        return Recorded("put_IFormatResolution", text.str());
    }
    // IDmoWrapperInit
    HRESULT Init(REFCLSID dmo, REFCLSID category) override
    {
        // Writes both ids as text with a space between them. The result comes from the shape, so a
        // test can make the initialisation fail.
        Record("Init", GuidToString(dmo) + " " + GuidToString(category));
        return mShape.loadResult;
    }

private:
    // For calls that always succeed. Those whose result the shape or the argument decides use
    // Record directly.
    template <typename T>
    HRESULT Recorded(const char* method, T value)
    {
        Record(method, value);
        return S_OK;
    }

    CCritSec mLock;
    // A copy, so a filter that is still alive keeps its shape after the guard has erased the entry
    // in the map.
    SStandInShape mShape;
    // Declared after the lock, so the pins are destroyed first, while the lock they were given
    // still exists.
    std::vector<std::unique_ptr<CBasePin>> mPins;
};

HRESULT MakeStandIn(REFCLSID clsid, IUnknown* outer, REFIID riid, void** ppv)
{
    if (outer != nullptr)
        return CLASS_E_NOAGGREGATION;
    // Looked up on each creation. An id whose shape has gone is answered like a class that is not
    // registered.
    auto found = Shapes().find(clsid);
    if (found == Shapes().end())
        return REGDB_E_CLASSNOTREG;
    auto* object = new CStandIn(clsid, found->second);
    // Holds the new object through the query; the release below then leaves only the caller's
    // reference, or destroys the object if the query failed.
    object->NonDelegatingAddRef();
    const HRESULT hr = object->NonDelegatingQueryInterface(riid, ppv);
    object->NonDelegatingRelease();
    return hr;
}

} // namespace

std::string& StandInState()
{
    static std::string state;
    return state;
}

std::vector<std::string>& StandInCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

StStandIn::StStandIn(REFCLSID clsid, SStandInShape setup) : mClsid(clsid)
{
    // A class of the platform's own under this id gives way while the stand-in lives.
    RevokeForTest(clsid);
    // The shape is stored only when the registration succeeded, and the destructor goes by the
    // same flag. There is one shape per id, so two guards for one id should not be alive together.
    mRegistered = ComRegisterClassWithId(clsid, &MakeStandIn);
    if (mRegistered)
        Shapes()[clsid] = std::move(setup);
}

namespace {

// The factories of the platform's classes that tests moved aside, kept for the process so that
// the classes can be put back.
struct SSavedFactories {
    std::map<GUID, IClassFactory*, GuidLess> factories; // one reference each
    ~SSavedFactories()
    {
        for (auto& saved : factories)
            saved.second->Release();
    }
};

std::map<GUID, IClassFactory*, GuidLess>& SavedFactories()
{
    static SSavedFactories saved;
    return saved.factories;
}

// Stands in for the platform's own factory after a restore: it finds the saved one by id and
// passes the request on, aggregation included.
HRESULT MakeThroughSavedFactory(REFCLSID clsid, IUnknown* outer, REFIID riid, void** ppv)
{
    auto found = SavedFactories().find(clsid);
    if (found == SavedFactories().end())
        return REGDB_E_CLASSNOTREG;
    return found->second->CreateInstance(outer, riid, ppv);
}

} // namespace

// Takes a class out of the process table and remembers how to make it. The revoke at the end also
// runs when the look-up found nothing.
void RevokeForTest(REFCLSID clsid)
{
    // A look-up first, so that the platform's built-in classes are registered before the revoke;
    // the first factory met is kept so that RestoreAfterTest can put the class back.
    void* factory = nullptr;
    if (Shapes().count(clsid) == 0 &&
        SUCCEEDED(
            CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &factory)) &&
        factory != nullptr) {
        // The map takes over the reference from the look-up. If the id is already there, the new
        // reference is released and the first factory kept. This matters on a second round: the
        // look-up then finds the class that RestoreAfterTest registered, and saving that would
        // make MakeThroughSavedFactory call itself without end.
        if (!SavedFactories().emplace(clsid, static_cast<IClassFactory*>(factory)).second)
            static_cast<IUnknown*>(factory)->Release();
    }
    ComRevokeClass(clsid);
}

void RestoreAfterTest(REFCLSID clsid)
{
    // The current holder of the id must go before the saved class is registered again. An id that
    // had no class before the test ends up with none.
    ComRevokeClass(clsid);
    if (SavedFactories().count(clsid) != 0)
        ComRegisterClassWithId(clsid, &MakeThroughSavedFactory);
}

StStandIn::~StStandIn()
{
    if (mRegistered) {
        // With the entry gone, a later RevokeForTest for this id does its look-up again.
        Shapes().erase(mClsid);
        RestoreAfterTest(mClsid);
    }
}

// Makes each listed class unavailable while the guard lives, for tests of what happens when a
// filter is not installed. The ids are copied, so the pointers need to be valid only during this
// call.
StRevoked::StRevoked(std::initializer_list<const CLSID*> clsids)
{
    for (const CLSID* clsid : clsids) {
        RevokeForTest(*clsid);
        mClsids.push_back(*clsid);
    }
}

StRevoked::~StRevoked()
{
    // Goes through the copied ids in the order given; those for which no factory was saved stay
    // unregistered.
    for (const CLSID& clsid : mClsids)
        RestoreAfterTest(clsid);
}

} // namespace graphtest
