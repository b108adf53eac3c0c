#include "platform/com/InprocServers.h"

// The registry store is not yet part of the platform: until it is, no class has a module record.
bool ComFindInprocServer(REFCLSID, std::string*) { return false; }
bool ComRegisterInprocServer(REFCLSID, const std::string&, const std::string&) { return false; }
bool ComUnregisterInprocServer(REFCLSID) { return false; }
