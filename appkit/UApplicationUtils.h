#pragma once
// UApplicationUtils: the names of the running application, chosen by its application id
// (StApplicationId). Static operations; any thread.
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class UApplicationUtils {
public:
    virtual ~UApplicationUtils() = default;

    // The name of the application's registry key: "Lumetra" for the converter, else "Software".
    static CString GetRegistryName(ULONG id);
    // "Halvex Lumetra" for the converter, else "Halvex Software".
    static CString GetApplicationName(ULONG id);
    // GetApplicationName, a space and the simple version text of the running program file.
    static CString GetApplicationNameWithVersion(ULONG id);
};
