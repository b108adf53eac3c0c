#pragma once
// The pace module's class ids and the interfaces its filters answer beyond those the graph
// engine's wrappers declare: the pulse regulator's settings with the rate readable again (for its
// property page), the page's class, and the noise reducer's class. Settings methods answer S_OK.
#include "graph/wrappers/EngineFilterInterfaces.h"

DEFINE_GUID(kIidPulseRegulatorSettings2, 0x321AB6F7, 0x6D43, 0x4ECD, 0xB3, 0xBF, 0xBC, 0x49, 0x87,
            0x88, 0x51, 0x0E);
struct IPulseRegulatorSettings2 : IPulseRegulatorSettings {
    virtual HRESULT GetFrameRate(double* framesPerSecond) = 0;
};

DEFINE_GUID(kClsidPulseRegulatorPropertyPage, 0x83ABFB44, 0x1EEE, 0x4A52, 0xAA, 0x37, 0x36, 0xEA,
            0xC8, 0xE4, 0xAA, 0x81);

DEFINE_GUID(kClsidNoiseReducer, 0x436B1D61, 0x06BE, 0x4C43, 0x8C, 0x70, 0xD0, 0xA8, 0xFF, 0x6C,
            0xE9, 0x9A);
