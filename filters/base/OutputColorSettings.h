#pragma once
// The output-colour settings interface of the video converter filters, and the page list that
// every filter with property pages hands out. Settings methods answer S_OK.
#include <initializer_list>

#include "frames/EColorFormat.h"
#include "platform/com/ComInterfaces.h"

DEFINE_GUID(kIidOutputColorSettings, 0x9E179C22, 0x314E, 0x4C97, 0xB0, 0xB2, 0xEA, 0xDA, 0x54, 0xAE,
            0x93, 0xE7);
struct IOutputColorSettings : IUnknown {
    // kColorNone: the filter proposes the input colour's preference list.
    virtual HRESULT SetOutputColor(EColorFormat color) = 0;
    virtual HRESULT GetOutputColor(EColorFormat* color) = 0;
};

class UPropertyPageList {
public:
    virtual ~UPropertyPageList() = default;
    // ISpecifyPropertyPages::GetPages: the classes in order, in a CoTaskMemAlloc block the
    // caller frees. E_POINTER for null, E_OUTOFMEMORY when the block cannot be had.
    static HRESULT Fill(CAUUID* pages, std::initializer_list<const CLSID*> classes);
};
