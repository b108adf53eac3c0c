/*
 * Takes the classes of a factory table one by one through a whole life in a FilterHarness and
 * collects what happened to each. A module's table is read with dlopen and its classes are
 * registered by running regsvr32, while a table already in the process is registered directly;
 * both routes then pass their class list to ExerciseFactoryClass. That function creates the
 * object, connects, runs, feeds and stops it, then destroys the harness before it checks the
 * object's last reference. Stopping, disconnecting and releasing run under a Watchdog, since a
 * hang there could not be reported as a test failure.
 */
#include "testsupport/FactoryTableTest.h"

#include <dlfcn.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/com/ComRuntime.h"
#include "platform/dshow/BaseObjects.h"
#include "platform/win32/UserFolder.h"
#include "testsupport/FilterHarness.h"
#include "testsupport/RunProgram.h"

namespace kttest {

namespace {

// Payload length for types whose sample size is 0 or 1, which says nothing useful about a buffer.
constexpr LONG kVariableSampleBytes = 4096;

// Gives plain ASCII for messages: a code unit from 0x80 up becomes one '?', so a surrogate pair
// becomes two.
std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Aborts the process when the watched call has not returned in time: a hung Stop would
// otherwise hold the whole test run until its timeout, naming nothing.
class Watchdog {
public:
    Watchdog(int seconds, std::string what) : mWhat(std::move(what))
    {
        mThread = std::thread([this, seconds] {
            std::unique_lock<std::mutex> guard(mLock);
            // The predicate is tested before the first wait, so a call that finishes before this
            // thread gets going is still noticed. The result is false only when the time ran out
            // with mDone still false.
            if (!mChanged.wait_for(guard, std::chrono::seconds(seconds),
                                   [this] { return mDone; })) {
                std::fprintf(stderr, "FactoryTableTest: %s did not return in %d s\n", mWhat.c_str(),
                             seconds);
                // The watched thread is stuck inside the filter and cannot be unwound, so ending
                // the process is the way out.
                std::abort();
            }
        });
    }
    ~Watchdog()
    {
        {
            // Setting the flag under the lock keeps the change from falling between the thread's
            // test of mDone and its sleep, where the notification would be lost.
            std::lock_guard<std::mutex> guard(mLock);
            mDone = true;
        }
        mChanged.notify_all();
        // Destroying a thread that is still joinable would terminate the process, and the thread
        // uses the members of this object.
        mThread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::string mWhat;
    std::mutex mLock;
    std::condition_variable mChanged;
    bool mDone = false; // guarded by mLock
    std::thread mThread;
};

// The complete types the pin offers itself.
std::vector<CMediaType> PreferredTypes(IPin* pin)
{
    std::vector<CMediaType> types;
    IEnumMediaTypes* list = nullptr;
    if (FAILED(pin->EnumMediaTypes(&list)) || !list)
        return types;
    AM_MEDIA_TYPE* type = nullptr;
    ULONG fetched = 0;
    while (list->Next(1, &type, &fetched) == S_OK && fetched == 1 && type) {
        CMediaType copy(*type);
        // Next hands the caller ownership of the type, so it is freed once copied.
        DeleteMediaType(type);
        // The feeder offers exactly the type it is given, so one with open parts is of no use as a
        // candidate.
        if (!copy.IsPartiallySpecified())
            types.push_back(copy);
    }
    list->Release();
    return types;
}

// Puts the code into Data1 of the base GUID shared by FOURCC subtypes. HarnessVideoType reads it
// back from there for biCompression.
GUID FourccSubtype(DWORD fourcc)
{
    return {fourcc, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

std::vector<BYTE> SampleBytes(const CMediaType& type, int index)
{
    // 16-bit stereo has a sample size of 4, so it is fed 4 bytes at a time; 8-bit mono has 1 and
    // gets 4096 bytes.
    const LONG size =
        type.GetSampleSize() > 1 ? static_cast<LONG>(type.GetSampleSize()) : kVariableSampleBytes;
    std::vector<BYTE> bytes(static_cast<size_t>(size));
    // A repeatable pattern, taken modulo 256, that differs between samples: sample 0 starts 0, 7,
    // 14 and sample 1 starts 13, 20, 27.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<BYTE>(i * 7 + static_cast<size_t>(index) * 13);
    return bytes;
}

// Connects the first input with the first type it takes; false when it takes none.
bool ConnectFirstInput(FilterHarness& harness, const std::vector<CMediaType>& candidates,
                       FactoryClassResult* result)
{
    for (const CMediaType& type : candidates) {
        // The payload length depends on the type and not on the index, so buffers sized for sample
        // 0 hold the later ones too.
        const LONG bytes = static_cast<LONG>(SampleBytes(type, 0).size());
        if (SUCCEEDED(harness.ConnectInput(type, 0, bytes))) {
            result->inputConnected = true;
            result->inputType = type;
            return true;
        }
    }
    return false;
}

void RunAndFeed(FilterHarness& harness, const FactoryRunOptions& options,
                FactoryClassResult* result, const std::string& name)
{
    EXPECT_TRUE(SUCCEEDED(harness.Run())) << name << ": Run";
    if (result->inputConnected) {
        // In units of 100 ns this is 40 ms, so three samples cover 0 to 40, 40 to 80 and 80 to 120
        // ms.
        const REFERENCE_TIME frameTime = 400000;
        for (int i = 0; i < options.samples; ++i)
            result->deliveries.push_back(harness.Deliver(SampleBytes(result->inputType, i),
                                                         i * frameTime, (i + 1) * frameTime,
                                                         kSampleSync));
        harness.EndOfStream();
    }
    // Started after the feeding, so the time limit covers Stop alone.
    Watchdog watch(options.stopSeconds, name + ": Stop");
    EXPECT_TRUE(SUCCEEDED(harness.Stop())) << name << ": Stop";
}

} // namespace

std::vector<CMediaType> CommonInputTypes()
{
    std::vector<CMediaType> types = {
        HarnessVideoType(MEDIASUBTYPE_RGB32), HarnessVideoType(MEDIASUBTYPE_RGB24),
        HarnessVideoType(MEDIASUBTYPE_YUY2),  HarnessVideoType(MEDIASUBTYPE_UYVY),
        HarnessVideoType(MEDIASUBTYPE_YV12),  HarnessAudioType(44100, 2, 16),
        HarnessAudioType(48000, 2, 16),       HarnessAudioType(22050, 1, 8),
    };
    // Compressed video a decoder takes: Motion JPEG in a VIDEOINFOHEADER.
    const DWORD mjpg = 'M' | ('J' << 8) | ('P' << 16) | (DWORD('G') << 24);
    CMediaType jpeg = HarnessVideoType(FourccSubtype(mjpg));
    // Compressed frames differ in length. With no fixed size, SampleBytes falls back to
    // kVariableSampleBytes.
    jpeg.SetVariableSize();
    types.push_back(jpeg);
    return types;
}

// A null table gives an empty list. Names and class ids are copied out, so the result does not
// depend on the table staying loaded.
std::vector<FactoryClass> TableFactoryClasses(const CFactoryTemplate* templates, int count)
{
    std::vector<FactoryClass> classes;
    for (int i = 0; templates && i < count; ++i)
        if (templates[i].m_ClsID && templates[i].m_lpfnNew)
            classes.push_back(
                {templates[i].m_Name ? templates[i].m_Name : u"", *templates[i].m_ClsID});
    return classes;
}

std::vector<FactoryClass> ModuleFactoryClasses(const std::string& modulePath)
{
    void* module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return {};
    std::vector<FactoryClass> classes;
    // dlsym gives the address of a variable, so g_cTemplates arrives as a pointer to int. Looking
    // it up through the handle picks this module's table even if other modules export the same
    // names.
    const auto* templates = static_cast<const CFactoryTemplate*>(dlsym(module, "g_Templates"));
    const auto* count = static_cast<const int*>(dlsym(module, "g_cTemplates"));
    if (templates && count)
        classes = TableFactoryClasses(templates, *count);
    // The templates point into the module, so they must not be used from here on; the classes hold
    // copies.
    dlclose(module);
    return classes;
}

FactoryClassResult ExerciseFactoryClass(const FactoryClass& factoryClass,
                                        const FactoryRunOptions& options)
{
    const std::string name = Utf8(factoryClass.name);
    SCOPED_TRACE(name);
    FactoryClassResult result;
    result.factoryClass = factoryClass;
    // Objects that were alive before the test are not this class's leaks, so the final check
    // compares with this count and not with zero.
    const LONG objectsBefore = CBaseObject::ObjectsActive();

    IUnknown* object = nullptr;
    result.created = CoCreateInstance(factoryClass.clsid, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IUnknown, reinterpret_cast<void**>(&object));
    EXPECT_EQ(S_OK, result.created) << name << ": CoCreateInstance";
    if (FAILED(result.created) || !object)
        return result;
    IBaseFilter* filter = nullptr;
    result.isFilter =
        SUCCEEDED(object->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter))) &&
        filter;
    if (result.isFilter) {
        // Held by pointer so that the harness can be destroyed at a chosen moment, under the
        // watchdog and before the final release.
        auto owned = std::make_unique<FilterHarness>(filter);
        FilterHarness& harness = *owned;
        std::vector<IPin*> inputs = harness.InputPins();
        result.inputPins = static_cast<int>(inputs.size());
        if (!inputs.empty()) {
            // The order decides the outcome, because the first type that connects is the one fed:
            // the test's own, then the pin's, then the common ones.
            std::vector<CMediaType> candidates = options.inputTypes;
            for (const CMediaType& type : PreferredTypes(inputs[0]))
                candidates.push_back(type);
            for (const CMediaType& type : CommonInputTypes())
                candidates.push_back(type);
            ConnectFirstInput(harness, candidates, &result);
        }
        // Counted after the input connects, since a filter may create its output pins once it
        // knows the input type.
        result.outputPins = static_cast<int>(harness.OutputPins().size());
        // A failure here is not judged; outputsConnected tells how many outputs found a recorder.
        harness.ConnectOutputs();
        result.outputsConnected = harness.OutputCount();
        RunAndFeed(harness, options, &result, name);
        Watchdog watch(options.stopSeconds, name + ": disconnection");
        owned.reset();
    }
    {
        Watchdog watch(options.stopSeconds, name + ": release");
        if (filter)
            filter->Release();
        // The harness and the filter pointer have given up their references by now, so this should
        // be the last one and bring the count to zero.
        EXPECT_EQ(0u, object->Release()) << name << ": a reference was left on the object";
    }
    EXPECT_EQ(objectsBefore, CBaseObject::ObjectsActive())
        << name << ": objects of the base classes left alive";
    return result;
}

std::vector<FactoryClassResult> ExerciseFactoryModule(const std::string& modulePath,
                                                      const FactoryRunOptions& options)
{
    std::vector<FactoryClassResult> results;
    const std::vector<FactoryClass> classes = ModuleFactoryClasses(modulePath);
    EXPECT_FALSE(classes.empty()) << modulePath << ": no factory table";
    const std::string regsvr32 = GetProgramFilePath("regsvr32");
    EXPECT_EQ(0, RunProgram(regsvr32, {"/s", modulePath})) << modulePath << ": registration";
    for (const FactoryClass& factoryClass : classes)
        results.push_back(ExerciseFactoryClass(factoryClass, options));
    // Lets COM unload the module, whose objects have been released, before its registration is
    // removed.
    CoFreeUnusedLibraries();
    EXPECT_EQ(0, RunProgram(regsvr32, {"/u", "/s", modulePath})) << modulePath << ": removal";
    return results;
}

std::vector<FactoryClassResult> ExerciseFactoryTable(const CFactoryTemplate* templates, int count,
                                                     const FactoryRunOptions& options)
{
    // False for a class the process had already (the platform's own): the table's entry serves.
    TemplatesRegisterInProcess(templates, count);
    std::vector<FactoryClassResult> results;
    for (const FactoryClass& factoryClass : TableFactoryClasses(templates, count))
        results.push_back(ExerciseFactoryClass(factoryClass, options));
    return results;
}

FactoryTableTest::FactoryTableTest() = default;
FactoryTableTest::~FactoryTableTest() = default;

std::string FactoryTableTest::ModulePath() const
{
    const std::string& module = GetParam();
    return module.find('/') != std::string::npos ? module : GetProgramFilePath(module.c_str());
}

std::string FactoryTableTestName(const ::testing::TestParamInfo<std::string>& info)
{
    // Without a '/' rfind gives npos, and adding 1 wraps to 0, so the whole name is kept. For
    // example, /x/my-filters.ax becomes my_filters_ax, as gtest accepts only letters, digits and
    // '_' here.
    std::string name = info.param.substr(info.param.rfind('/') + 1);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Every class of the module: created, connected, run, fed, stopped and released cleanly.
TEST_P(FactoryTableTest, EveryClassRunsAndStopsCleanly)
{
    const std::vector<FactoryClassResult> results = ExerciseFactoryModule(ModulePath());
    // With no results the loop below would check nothing and the test would pass.
    ASSERT_FALSE(results.empty());
    for (const FactoryClassResult& result : results)
        EXPECT_EQ(S_OK, result.created) << Utf8(result.factoryClass.name);
}

} // namespace kttest
