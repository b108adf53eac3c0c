/*
 * Registers a filter module from the program folder by running regsvr32 as a separate process,
 * then reaches its filters from this process along each lookup path: the class table, the category
 * records, direct creation and the system device enumerator. The steps depend on each other,
 * because everything between the two regsvr32 runs needs the registration made by the first, and
 * the last checks need it undone by the second. Interface references are held in an inner scope so
 * that they are gone before the module is asked to unload.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/ComRuntime.h"
#include "platform/com/InprocServers.h"
#include "platform/dshow/FilterRegistration.h"
#include "platform/dshow/SystemDeviceEnum.h"
#include "testsupport/TestFilters.h"
#include "platform/win32/UserFolder.h"
#include "testsupport/RunProgram.h"
#include "testsupport/TempHome.h"

using namespace kttest;

namespace {

// Runs the regsvr32 built beside the tests with the arguments; its exit status (-1 when it did not
// run).
int RunRegsvr32(const std::vector<std::string>& arguments)
{
    return kttest::RunProgram(GetProgramFilePath("regsvr32"), arguments);
}

TEST(FilterModuleTest, RegisteredModuleServesItsFiltersAndListsThemInTheCategory)
{
    kttest::TempHome home;
    const std::string module = GetProgramFolder() + "/ktdshow_testfilters.ax";
    ASSERT_EQ(0, RunRegsvr32({"/s", module}));
    std::string path;
    ASSERT_TRUE(ComFindInprocServer(kClsidTestSink, &path));
    EXPECT_EQ(module, path);

    // The checks index the records by position, so the order matters: the sink has to come first
    // here and again when the enumerator below hands out its first moniker.
    std::vector<FilterRecord> records = FilterRecordsOf(CLSID_LegacyAmFilterCategory);
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(std::u16string(u"Module Test Sink"), records[0].name);
    EXPECT_EQ(kClsidTestSink, records[0].clsid);
    EXPECT_EQ(MERIT_DO_NOT_USE, records[0].merit);
    EXPECT_EQ(kClsidTestSource, records[1].clsid);

    {
        // The test binary has its own classes of these ids only in its code, not in the class
        // table: creation goes to the module.
        Ref<IBaseFilter> sink;
        ASSERT_EQ(S_OK, CoCreateInstance(kClsidTestSink, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IBaseFilter, sink.outVoid()));
        CLSID clsid{};
        ASSERT_EQ(S_OK, sink->GetClassID(&clsid));
        EXPECT_EQ(kClsidTestSink, clsid);
        Ref<IPin> in(PinOf(sink.get(), u"In"));
        EXPECT_NE(nullptr, in.get());

        Ref<ICreateDevEnum> devices;
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_ICreateDevEnum, devices.outVoid()));
        Ref<IEnumMoniker> filters;
        ASSERT_EQ(S_OK,
                  devices->CreateClassEnumerator(CLSID_LegacyAmFilterCategory, filters.out(), 0));
        Ref<IMoniker> first;
        ULONG fetched = 0;
        ASSERT_EQ(S_OK, filters->Next(1, first.out(), &fetched));
        Ref<IPropertyBag> bag;
        ASSERT_EQ(S_OK, first->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.outVoid()));
        VARIANT name;
        VariantInit(&name);
        ASSERT_EQ(S_OK, bag->Read(u"FriendlyName", &name, nullptr));
        // The text is copied into a string for the comparison, since VariantClear frees the BSTR.
        EXPECT_EQ(std::u16string(u"Module Test Sink"), std::u16string(name.bstrVal));
        VariantClear(&name);
        Ref<IBaseFilter> bound;
        ASSERT_EQ(S_OK, first->BindToObject(nullptr, nullptr, IID_IBaseFilter, bound.outVoid()));
    }
    // COM can unload a module only when no object of it is left, so this call follows the scope
    // that released them all.
    CoFreeUnusedLibraries();

    ASSERT_EQ(0, RunRegsvr32({"/u", "/s", module}));
    EXPECT_FALSE(ComFindInprocServer(kClsidTestSink, nullptr));
    EXPECT_TRUE(FilterRecordsOf(CLSID_LegacyAmFilterCategory).empty())
        << "unregistering removes the records";
}

} // namespace
