/*
 * Gives tests their own reading of the profile catalogue and a route to the profile manager
 * through the module loader. The catalogue is parsed once into profiles holding their streams, and
 * that result serves later calls. On the COM side a test makes a manager, loads a profile by
 * version and index, then reads its name or data. Failed COM calls are reported with EXPECT
 * checks, which let the helper go on, so a caller can still receive a null pointer or default
 * data.
 */
#include "WmfTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/win32/Modules.h"

namespace wmftest {

namespace {

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    // Both positions are inclusive, hence the + 1: for "  ab " first is 2 and last is 3, so two
    // characters are kept.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    // An empty field between two bars is kept as an empty string, but getline yields none after a
    // final bar: "a||b" gives three fields and "a|" gives one.
    while (std::getline(in, field, '|'))
        fields.push_back(Trim(field));
    return fields;
}

} // namespace

const std::vector<CatalogueProfile>& ReadCatalogueFile()
{
    static const std::vector<CatalogueProfile> profiles = [] {
        std::vector<CatalogueProfile> read;
        std::ifstream file(KT_WMF_CATALOGUE_PATH);
        EXPECT_TRUE(file.good()) << KT_WMF_CATALOGUE_PATH;
        std::string line;
        while (std::getline(file, line)) {
            // Trimming also removes the carriage return left by CRLF line ends. A line that passes
            // the next test is not empty, so Fields gives at least one field and f[0] exists.
            line = Trim(line);
            if (line.empty() || line[0] == '#')
                continue;
            const std::vector<std::string> f = Fields(line);
            if (f[0] == "profile") {
                CatalogueProfile profile;
                profile.version = std::stoi(f.at(1));
                profile.name = f.at(2);
                profile.description = f.at(3);
                profile.total = static_cast<DWORD>(std::stoul(f.at(4)));
                read.push_back(profile);
                continue;
            }
            // A stream line belongs to the latest profile line, which must come before it for
            // read.back() to be valid.
            CatalogueStream stream;
            stream.video = f[0] == "video";
            stream.codec = f.at(1);
            stream.bitrate = static_cast<DWORD>(std::stoul(f.at(2)));
            if (stream.video) {
                std::sscanf(f.at(3).c_str(), "%dx%d", &stream.width, &stream.height);
                // "30000/1001" fills both numbers; "25" fills only the numerator and stands for
                // 25/1.
                if (std::sscanf(f.at(4).c_str(), "%d/%d", &stream.rateNumerator,
                                &stream.rateDenominator) == 1)
                    stream.rateDenominator = 1;
            } else {
                stream.sampleRate = std::stoi(f.at(3));
                stream.channels = std::stoi(f.at(4));
            }
            read.back().streams.push_back(stream);
        }
        return read;
    }();
    return profiles;
}

PFN_WMCreateProfileManager CreateFunction()
{
    // Loaded once for the whole test run, as the system keeps it loaded for its life.
    static const PFN_WMCreateProfileManager create = []() -> PFN_WMCreateProfileManager {
        HMODULE module = LoadLibraryA("wmvcore.dll");
        if (!module)
            return nullptr;
        return reinterpret_cast<PFN_WMCreateProfileManager>(
            GetProcAddress(module, "WMCreateProfileManager"));
    }();
    return create;
}

ComPtr<IWMProfileManager2> MakeManager()
{
    PFN_WMCreateProfileManager create = CreateFunction();
    EXPECT_NE(create, nullptr);
    if (!create)
        return nullptr;
    IWMProfileManager* manager = nullptr;
    EXPECT_EQ(create(&manager), S_OK);
    if (!manager)
        return nullptr;
    IWMProfileManager2* manager2 = nullptr;
    EXPECT_EQ(manager->QueryInterface(IID_IWMProfileManager2, reinterpret_cast<void**>(&manager2)),
              S_OK);
    // QueryInterface took a reference of its own, so the first interface can go; the one returned
    // is released by ComPtr.
    manager->Release();
    return ComPtr<IWMProfileManager2>(manager2);
}

std::string ProfileName(IWMProfile* profile)
{
    DWORD length = 0;
    EXPECT_EQ(profile->GetName(nullptr, &length), S_OK);
    std::u16string name(length, u'\0');
    EXPECT_EQ(profile->GetName(name.data(), &length), S_OK);
    // The length counts the terminating null: a name of 4 characters reports 5 and is cut back to
    // 4. The test for zero keeps the unsigned subtraction from wrapping.
    name.resize(length ? length - 1 : 0);
    std::string narrow;
    for (char16_t c : name) // the catalogue's names are ASCII
        narrow += static_cast<char>(c);
    return narrow;
}

wmf::ProfileData DataOf(IWMProfile* profile)
{
    wmf::ProfileData data;
    IKtWmProfileData* accessor = nullptr;
    EXPECT_EQ(profile->QueryInterface(IID_IKtWmProfileData, reinterpret_cast<void**>(&accessor)),
              S_OK);
    if (accessor) {
        EXPECT_EQ(accessor->GetProfileData(&data), S_OK);
        accessor->Release();
    }
    return data;
}

ComPtr<IWMProfile> LoadSystem(IWMProfileManager2* manager, DWORD version, DWORD index)
{
    // The version is state of the manager and selects the set that the index counts in, so it must
    // be set before the load.
    EXPECT_EQ(manager->SetSystemProfileVersion(static_cast<WMT_VERSION>(version)), S_OK);
    IWMProfile* profile = nullptr;
    EXPECT_EQ(manager->LoadSystemProfile(index, &profile), S_OK);
    return ComPtr<IWMProfile>(profile);
}

} // namespace wmftest
