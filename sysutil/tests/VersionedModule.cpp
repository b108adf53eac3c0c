// A module whose only content is a version record, for the version tests.
#include "platform/win32/ModuleVersion.h"

KT_MODULE_VERSION(2, 1, 0, 17, VFT_DLL);
