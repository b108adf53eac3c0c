// The generic factory-table test over both modules: every class of ktfvideo.ax and ktfpace.ax
// registered with regsvr32, created by class id, connected, run, fed, stopped and released; and
// each module's table in its order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/UserFolder.h"
#include "testsupport/FactoryTableTest.h"

namespace kttest {
namespace {

std::vector<std::u16string> NamesOf(const std::string& module)
{
    std::vector<std::u16string> names;
    for (const FactoryClass& entry : ModuleFactoryClasses(GetProgramFilePath(module.c_str())))
        names.push_back(entry.name);
    return names;
}

TEST(ModuleTablesTest, EachModuleListsItsClassesInOrder)
{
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

} // namespace

INSTANTIATE_TEST_SUITE_P(FilterModules, FactoryTableTest,
                         testing::Values("ktfvideo.ax", "ktfpace.ax"));

} // namespace kttest
