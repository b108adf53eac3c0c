#pragma once
// The records of in-process servers in the registry store:
// HKEY_CLASSES_ROOT\CLSID\{clsid} (default value: the class name) with its InprocServer32 key
// (default value: the module path, ThreadingModel "Both"). Used by CoCreateInstance to find a
// module and by the server registration helpers to write and remove records. Any thread.
#include <string>
#include "platform/win32/Guid.h"

// The module path registered for a class; false when the class has no record.
bool ComFindInprocServer(REFCLSID clsid, std::string* modulePath);
// Writes the class's record; false when the store cannot be written.
bool ComRegisterInprocServer(REFCLSID clsid, const std::string& className,
                             const std::string& modulePath);
// Removes the class's record (a missing record is no error).
bool ComUnregisterInprocServer(REFCLSID clsid);
