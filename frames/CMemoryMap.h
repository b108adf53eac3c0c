#pragma once
// CMemoryMap lives beside its base, the index map.
#include "frames/CResizeMap.h"
