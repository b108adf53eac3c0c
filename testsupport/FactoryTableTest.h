#pragma once
// The generic test of a factory table: every class of a filter module's CFactoryTemplate table
// (or of a table registered in the process) is created by class id through CoCreateInstance,
// put in a FilterHarness, given an input type it accepts (its input pin's own complete types
// first, then the test's and a small list of common video, audio and compressed types), its
// outputs connected to recording pins of any type, run, fed a few samples and the end of
// stream, stopped and released. A failure to create, to run or to stop, a reference left on the
// filter and base-class objects left alive fail the running test (gtest failures); a Stop or a
// release that does not return within its time aborts the process with the class named, rather
// than hang the test run. Garbage fed to a decoder may be refused: what the deliveries answered
// is reported, not judged. Test thread only.
//
// A module's test instantiates the fixture with the module's file name in the program folder:
//     INSTANTIATE_TEST_SUITE_P(MyFilters, FactoryTableTest, ::testing::Values("myfilters.ax"),
//                              FactoryTableTestName);
// and lists kt_testfilters in its LIBS (plus a dependency on the module and on regsvr32).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dshow/CMediaType.h"
#include "platform/dshow/FilterRegistration.h"

namespace kttest {

struct FactoryClass {
    std::u16string name;
    CLSID clsid;
};

struct FactoryRunOptions {
    std::vector<CMediaType> inputTypes; // tried before the input pin's own and the common ones
    int samples = 3;                    // delivered to an input that connected
    int stopSeconds = 30;               // longer for a Stop or a release is a hang
};

// What became of one class.
struct FactoryClassResult {
    FactoryClass factoryClass;
    HRESULT created = E_FAIL;
    bool isFilter = false; // answered IBaseFilter (other classes are only created and released)
    int inputPins = 0;
    int outputPins = 0;
    bool inputConnected = false;
    CMediaType inputType; // the type the input took, when it took one
    int outputsConnected = 0;
    std::vector<HRESULT> deliveries; // what each Deliver answered
};

// The classes of a module's table (its g_Templates and g_cTemplates), read by loading the
// module; empty when it cannot be loaded or exports no table.
std::vector<FactoryClass> ModuleFactoryClasses(const std::string& modulePath);
// The classes of a table (entries without a class id or a creation function are left out).
std::vector<FactoryClass> TableFactoryClasses(const CFactoryTemplate* templates, int count);

// The types tried on an input after its own and the test's.
std::vector<CMediaType> CommonInputTypes();

// Creates, connects, runs, feeds, stops and releases one class registered in the process.
FactoryClassResult ExerciseFactoryClass(const FactoryClass& factoryClass,
                                        const FactoryRunOptions& options = {});
// Registers the module with regsvr32 into the test's LUMETRA_HOME, exercises every class of its
// table and unregisters it again.
std::vector<FactoryClassResult> ExerciseFactoryModule(const std::string& modulePath,
                                                      const FactoryRunOptions& options = {});
// Puts a table into the process class table and exercises every class of it.
std::vector<FactoryClassResult> ExerciseFactoryTable(const CFactoryTemplate* templates, int count,
                                                     const FactoryRunOptions& options = {});

// The parameter: a module's file name in the program folder (or a path with '/').
class FactoryTableTest : public ::testing::TestWithParam<std::string> {
public:
    FactoryTableTest();
    ~FactoryTableTest() override;
    // The module's path for the parameter.
    std::string ModulePath() const;
};

// The test's name for a parameter: the module's file name in letters, digits and '_'.
std::string FactoryTableTestName(const ::testing::TestParamInfo<std::string>& info);

} // namespace kttest
