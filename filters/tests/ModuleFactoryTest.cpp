// The generic factory-table test over both modules: every class of ktfvideo.ax and ktfpace.ax
// registered with regsvr32, created by class id, connected, run, fed, stopped and released; and
// each module's table in its order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/dshow/FilterRegistration.h"
#include "platform/win32/UserFolder.h"
#include "testsupport/RunProgram.h"
#include "testsupport/FactoryTableTest.h"

namespace kttest {
namespace {

// Checks two separate listings of the filter modules: the class table of the module itself, and
// the filter records that registering adds to the legacy category. NamesOf reads the first and
// keeps its order, while Records reads the second as pairs of name and merit. The registration
// test changes state outside its own process and relies on unregistering each module to put it
// back.
std::vector<std::u16string> NamesOf(const std::string& module)
{
    std::vector<std::u16string> names;
    for (const FactoryClass& entry : ModuleFactoryClasses(GetProgramFilePath(module.c_str())))
        names.push_back(entry.name);
    return names;
}

TEST(ModuleTablesTest, EachModuleListsItsClassesInOrder)
{
    // Comparing whole vectors makes order and count part of the check. Property pages stand in
    // this table but not among the filter records below. One filter is spelled Halvex ColorTint
    // here and Halvex Color Tint in its record, and both spellings are matched exactly.
    EXPECT_EQ((std::vector<std::u16string>{
                  u"Halvex Video Scaler", u"Halvex Color Converter", u"Halvex Motion Detector",
                  u"Halvex Video Effect", u"Halvex Audio Indicator", u"Halvex ColorTint",
                  u"Color Property Page", u"Scaling Property Page", u"Video Size Property Page",
                  u"Motion Detection Property Page", u"Video Effect Property Page",
                  u"Video Specify Property Page"}),
              NamesOf("ktfvideo.ax"));
    EXPECT_EQ(
        (std::vector<std::u16string>{u"Halvex Pulse Regulator", u"Halvex Double Buffer",
                                     u"Halvex Noice Reducer", u"Pulse Regulator Property Page"}),
        NamesOf("ktfpace.ax"));
}

// The filter records of the category, by name, with their merits.
std::vector<std::pair<std::u16string, DWORD>> Records()
{
    std::vector<std::pair<std::u16string, DWORD>> records;
    for (const FilterRecord& record : FilterRecordsOf(CLSID_LegacyAmFilterCategory))
        records.emplace_back(record.name, record.merit);
    return records;
}

TEST(ModuleTablesTest, RegisteringListsEveryFilterOnceAndNeverForAutomaticGraphs)
{
    // The snapshot lets other filters be present on the system. The modules' own filters must not
    // be registered yet, or the count would not grow by the expected number.
    const auto before = Records();
    struct SModule {
        const char* file;
        std::vector<std::u16string> filters;
    };
    const SModule modules[] = {
        {"ktfvideo.ax",
         {u"Halvex Video Scaler", u"Halvex Color Converter", u"Halvex Motion Detector",
          u"Halvex Video Effect", u"Halvex Audio Indicator", u"Halvex Color Tint"}},
        {"ktfpace.ax",
         {u"Halvex Pulse Regulator", u"Halvex Double Buffer", u"Halvex Noice Reducer"}}};
    for (const SModule& module : modules) {
        SCOPED_TRACE(module.file);
        const std::string path = GetProgramFilePath(module.file);
        ASSERT_EQ(0, RunProgram(GetProgramFilePath("regsvr32"), {"/s", path}));
        const auto registered = Records();
        EXPECT_EQ(before.size() + module.filters.size(), registered.size());
        // Name and merit are matched as a pair, so a record with another merit counts as missing.
        // MERIT_DO_NOT_USE keeps a filter out of automatic graph building.
        for (const std::u16string& name : module.filters)
            EXPECT_EQ(1, std::count(registered.begin(), registered.end(),
                                    std::make_pair(name, DWORD{MERIT_DO_NOT_USE})));
        // Unregistering inside the loop brings the category back to the snapshot, which the next
        // module's count starts from.
        ASSERT_EQ(0, RunProgram(GetProgramFilePath("regsvr32"), {"/s", "/u", path}));
        EXPECT_EQ(before, Records());
    }
}

} // namespace

// Runs the shared factory-table cases once for each module name.
INSTANTIATE_TEST_SUITE_P(FilterModules, FactoryTableTest,
                         testing::Values("ktfvideo.ax", "ktfpace.ax"));

} // namespace kttest
