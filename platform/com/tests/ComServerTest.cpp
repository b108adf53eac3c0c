/*
 * Takes a server module through its whole life: registered by the regsvr32 tool, created through
 * the stored record, kept loaded while its objects live, then unregistered. The tool is a program
 * of its own, so what it registers reaches the test only through the registry store. The other
 * tests cover the tool's exit statuses and a record whose module is gone. Each starts with a
 * TempHome, before anything touches the registry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/ComRuntime.h"
#include "platform/com/InprocServers.h"
#include "platform/com/tests/TestServerIds.h"
#include "platform/win32/UserFolder.h"
#include "testsupport/RunProgram.h"
#include "testsupport/TempHome.h"

namespace {

// Runs the regsvr32 built beside the tests with the arguments; its exit status (-1 when it did not
// run).
int RunRegsvr32(const std::vector<std::string>& arguments)
{
    return kttest::RunProgram(GetProgramFilePath("regsvr32"), arguments);
}

TEST(ComServerTest, ModuleRegisteredWithTheToolIsCreatedThroughTheRegistry)
{
    kttest::TempHome home;
    const std::string module = GetProgramFolder() + "/ktcom_testserver.ax";
    ITestCounter* counter = nullptr;
    // The class must be unknown at first; otherwise the later success would not prove that the
    // tool's record was used.
    ASSERT_EQ(REGDB_E_CLASSNOTREG,
              CoCreateInstance(kClsidTestServerCounter, nullptr, CLSCTX_INPROC_SERVER,
                               IID_ITestCounter, reinterpret_cast<void**>(&counter)));

    ASSERT_EQ(0, RunRegsvr32({"/s", module}));
    std::string registered;
    ASSERT_TRUE(ComFindInprocServer(kClsidTestServerCounter, &registered));
    EXPECT_EQ(module, registered) << "the record holds the module's whole path";

    ASSERT_EQ(S_OK, CoCreateInstance(kClsidTestServerCounter, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_ITestCounter, reinterpret_cast<void**>(&counter)));
    EXPECT_EQ(1, counter->Next());
    EXPECT_EQ(2, counter->Next());
    ITestCounter* second = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(kClsidTestServerCounter, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_ITestCounter, reinterpret_cast<void**>(&second)));
    EXPECT_EQ(2, second->ModuleObjects()) << "both objects come from the one loaded module";
    CoFreeUnusedLibraries(); // objects live: the module stays
    // A third value from the same object shows that its code and its state both survived the
    // unload attempt.
    EXPECT_EQ(3, counter->Next());
    // Both objects must go before the module can: their code lives in it, and its DllCanUnloadNow
    // answers S_OK only when no object and no lock is left.
    second->Release();
    counter->Release();
    CoFreeUnusedLibraries(); // now idle: unloaded

    ASSERT_EQ(0, RunRegsvr32({"/u", "/s", module}));
    EXPECT_FALSE(ComFindInprocServer(kClsidTestServerCounter, nullptr));
    EXPECT_EQ(REGDB_E_CLASSNOTREG,
              CoCreateInstance(kClsidTestServerCounter, nullptr, CLSCTX_INPROC_SERVER,
                               IID_ITestCounter, reinterpret_cast<void**>(&counter)));
}

TEST(ComServerTest, ToolReportsWhatWentWrong)
{
    kttest::TempHome home;
    EXPECT_EQ(1, RunRegsvr32({}));
    // An option alone names no module, so this is still a usage error; /s does not change the exit
    // status.
    EXPECT_EQ(1, RunRegsvr32({"/s"}));
    EXPECT_EQ(3, RunRegsvr32({"/s", home.Path() + "/missing.ax"}));
    // A library that is no server: it loads but has no registration entry point.
    EXPECT_EQ(4, RunRegsvr32({"/s", GetProgramFolder() + "/libktcom.so"}));
}

TEST(ComServerTest, RecordWithAMissingModuleFailsCleanly)
{
    kttest::TempHome home;
    ASSERT_TRUE(ComRegisterInprocServer(kClsidTestServerCounter, "Gone", home.Path() + "/gone.ax"));
    // Non-null at first, so the null check below shows that a failed load clears the caller's
    // pointer.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CO_E_DLLNOTFOUND, CoCreateInstance(kClsidTestServerCounter, nullptr,
                                                 CLSCTX_INPROC_SERVER, IID_ITestCounter, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_TRUE(ComUnregisterInprocServer(kClsidTestServerCounter));
    EXPECT_TRUE(ComUnregisterInprocServer(kClsidTestServerCounter))
        << "removing a missing record is no error";
}

} // namespace
