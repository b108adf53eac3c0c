#pragma once
// The class and interface of the tests' server module.
#include "platform/com/Unknown.h"

DEFINE_GUID(kClsidTestServerCounter, 0x3E7A9F10, 0x51C4, 0x4B2D, 0x8E, 0x61, 0x0A, 0x1B, 0x2C, 0x3D,
            0x4E, 0x01);
DEFINE_GUID(IID_ITestCounter, 0x3E7A9F10, 0x51C4, 0x4B2D, 0x8E, 0x61, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E,
            0x02);

struct ITestCounter : IUnknown {
    virtual LONG Next() = 0;
    // Objects of the module alive now.
    virtual LONG ModuleObjects() = 0;
};
