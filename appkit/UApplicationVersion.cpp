// The application's name with the version of the running program file.
#include "appkit/UApplicationUtils.h"
#include "appkit/UDirectoryUtils.h"
#include "sysutil/CVersion.h"

CString UApplicationUtils::GetApplicationNameWithVersion(ULONG id)
{
    CString name = GetApplicationName(id);
    name += " ";
    name += CVersion(UDirectoryUtils::GetAppFile()).GetSimpleVersionText();
    return name;
}
