/*
 * Starts a separate regsvr32 process for each module, one after another, and takes a nonzero exit
 * status as failure.
 */
#include "testsupport/RegisterModules.h"

#include "platform/win32/UserFolder.h"
#include "testsupport/RunProgram.h"

namespace kttest {

bool RegisterModules(std::initializer_list<const char*> modules)
{
    const std::string regsvr32 = GetProgramFilePath("regsvr32");
    for (const char* module : modules)
        if (RunProgram(regsvr32, {"/s", GetProgramFilePath(module)}) != 0)
            return false;
    return true;
}

} // namespace kttest
