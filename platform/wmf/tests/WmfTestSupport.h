#pragma once
// Shared by the runtime's tests: the profile manager reached the way the system reaches it (the
// module loader's "wmvcore.dll" and GetProcAddress), our own reading of the catalogue file, and
// small COM helpers.
#include <memory>
#include <string>
#include <vector>

#include "platform/wmf/ProfileData.h"
#include "platform/wmf/WmfInterfaces.h"

namespace wmftest {

// What the catalogue file says of one profile, read by the tests' own parser.
struct CatalogueStream {
    bool video = false;
    std::string codec;
    DWORD bitrate = 0;
    int width = 0, height = 0, rateNumerator = 0, rateDenominator = 1;
    int sampleRate = 0, channels = 0;
};
struct CatalogueProfile {
    int version = 0; // 4, 7, 8 or 9
    std::string name, description;
    DWORD total = 0;
    std::vector<CatalogueStream> streams;
};

// Every profile of the catalogue file in the source tree, in file order.
const std::vector<CatalogueProfile>& ReadCatalogueFile();

// WMCreateProfileManager from LoadLibraryA("wmvcore.dll"); null when the module cannot be had.
PFN_WMCreateProfileManager CreateFunction();

// A reference released when it goes.
struct Releaser {
    void operator()(IUnknown* object) const
    {
        if (object)
            object->Release();
    }
};
template <class T>
using ComPtr = std::unique_ptr<T, Releaser>;

ComPtr<IWMProfileManager2> MakeManager();
std::string ProfileName(IWMProfile* profile);
// The profile's content through the private accessor; fails the test when it cannot be read.
wmf::ProfileData DataOf(IWMProfile* profile);
ComPtr<IWMProfile> LoadSystem(IWMProfileManager2* manager, DWORD version, DWORD index);

} // namespace wmftest
