#pragma once
// A module's resource table by the module's name as the system names modules: "ktappkit.dll",
// "Lumetra.exe", "ktfsource.ax", a path to one of them, "libktappkit.so" or the bare target name
// "ktappkit". A table is on the resource chain while its module is loaded, so a registered table
// is what finding a loaded module by name gives. Any thread.
#include "platform/user/UserTypes.h"

// The instance handle of that module's own table (look-ups with it search that table only);
// null when no loaded module of that name has resources. A null or empty name is the program.
HINSTANCE FindResourceModuleByName(const char* moduleName);
