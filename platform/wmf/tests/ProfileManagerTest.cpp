// The profile manager as the system reaches it: system profiles of each version against the
// catalogue file, the size-query convention, bad arguments.
#include <gtest/gtest.h>

#include "WmfTestSupport.h"

using namespace wmftest;

namespace {

// Ties the catalogue file's plain version number to the constant the interface takes. Both are
// needed: the number selects the expected entries, the constant selects the system profiles to
// compare with them.
constexpr std::pair<int, DWORD> kVersions[] = {
    {4, WMT_VER_4_0}, {7, WMT_VER_7_0}, {8, WMT_VER_8_0}, {9, WMT_VER_9_0}};

// Keeps the file's order, so entry i of the result is the expected content of system profile i of
// that version. The pointers outlive the loop, so this relies on ReadCatalogueFile handing out
// storage that stays alive after the call, not a temporary.
std::vector<const CatalogueProfile*> CatalogueOf(int version)
{
    std::vector<const CatalogueProfile*> profiles;
    for (const CatalogueProfile& profile : ReadCatalogueFile())
        if (profile.version == version)
            profiles.push_back(&profile);
    return profiles;
}

} // namespace

// The entry point must report a missing out pointer instead of writing through it. A manager on
// which no version was set starts on version 8, so a test about another version has to select it
// or name it in the load.
TEST(WmfModule, WmvcoreNameLoadsTheRuntimeAndItsEntryPoint)
{
    ASSERT_NE(CreateFunction(), nullptr);
    EXPECT_EQ(CreateFunction()(nullptr), E_POINTER);
    auto manager = MakeManager();
    ASSERT_TRUE(manager);
    WMT_VERSION version{};
    ASSERT_EQ(manager->GetSystemProfileVersion(&version), S_OK);
    EXPECT_EQ(version, WMT_VER_8_0);
}

TEST(WmfSystemProfiles, EachVersionListsTheCatalogueInOrder)
{
    auto manager = MakeManager();
    ASSERT_TRUE(manager);
    for (const auto& [number, version] : kVersions) {
        SCOPED_TRACE(number);
        const std::vector<const CatalogueProfile*> expected = CatalogueOf(number);
        // Every version has audio-only, video-only and audio-and-video profiles.
        int kinds = 0;
        // Collects the kinds as bits: 1 for audio only, 2 for video only, 4 for both. A version
        // with all three ends on 7; one without a video-only profile would stop at 5. The
        // conditional picks which flag to set, so several streams of one kind count once.
        for (const CatalogueProfile* profile : expected) {
            bool video = false, audio = false;
            for (const CatalogueStream& stream : profile->streams)
                (stream.video ? video : audio) = true;
            kinds |= video && audio ? 4 : video ? 2 : 1;
        }
        EXPECT_EQ(kinds, 1 | 2 | 4) << "audio-only, video-only and audio-and-video profiles";

        // Must come before the count and the loads, because both work on the version the manager
        // is currently set to.
        ASSERT_EQ(manager->SetSystemProfileVersion(static_cast<WMT_VERSION>(version)), S_OK);
        DWORD count = 0;
        ASSERT_EQ(manager->GetSystemProfileCount(&count), S_OK);
        // Fatal on purpose: the loop below indexes the expected list with the manager's count, and
        // a larger count would read past its end.
        ASSERT_EQ(count, expected.size());
        for (DWORD i = 0; i < count; ++i) {
            IWMProfile* raw = nullptr;
            ASSERT_EQ(manager->LoadSystemProfile(i, &raw), S_OK);
            ComPtr<IWMProfile> profile(raw);
            const CatalogueProfile& want = *expected[i];
            EXPECT_EQ(ProfileName(raw), want.name);
            WMT_VERSION profileVersion{};
            ASSERT_EQ(raw->GetVersion(&profileVersion), S_OK);
            EXPECT_EQ(profileVersion, version);

            DWORD streams = 0;
            ASSERT_EQ(raw->GetStreamCount(&streams), S_OK);
            // Fatal for the same reason: the number of streams reported by the profile is used to
            // index the catalogue's streams.
            ASSERT_EQ(streams, want.streams.size()) << want.name;
            DWORD total = 0;
            for (DWORD s = 0; s < streams; ++s) {
                IWMStreamConfig* config = nullptr;
                ASSERT_EQ(raw->GetStream(s, &config), S_OK);
                ComPtr<IWMStreamConfig> held(config);
                GUID type{};
                DWORD bitrate = 0;
                ASSERT_EQ(config->GetStreamType(&type), S_OK);
                ASSERT_EQ(config->GetBitrate(&bitrate), S_OK);
                EXPECT_EQ(type, want.streams[s].video ? MEDIATYPE_Video : MEDIATYPE_Audio);
                EXPECT_EQ(bitrate, want.streams[s].bitrate);
                total += bitrate;
            }
            // Each bitrate has been matched with the file by now, so this also catches a catalogue
            // entry whose stated total disagrees with its own streams.
            EXPECT_EQ(total, want.total) << want.name << ": the streams add up to the stated total";
        }
    }
}

// Reads the data behind the interface through DataOf, which shows codec, picture size, frame rate
// and sample rate directly. No version is set here, since LoadSystem receives it together with the
// index.
TEST(WmfSystemProfiles, AccessorCarriesCodecsSizesAndRates)
{
    auto manager = MakeManager();
    ASSERT_TRUE(manager);
    for (const auto& [number, version] : kVersions) {
        const std::vector<const CatalogueProfile*> expected = CatalogueOf(number);
        for (DWORD i = 0; i < expected.size(); ++i) {
            const wmf::ProfileData data = DataOf(LoadSystem(manager.get(), version, i).get());
            EXPECT_EQ(data.name, expected[i]->name);
            EXPECT_EQ(data.description, expected[i]->description);
            EXPECT_EQ(data.TotalBitrate(), expected[i]->total);
            ASSERT_EQ(data.streams.size(), expected[i]->streams.size());
            for (size_t s = 0; s < data.streams.size(); ++s) {
                const wmf::StreamData& got = data.streams[s];
                const CatalogueStream& want = expected[i]->streams[s];
                // Stream numbers start at 1 while indexes start at 0, so the stream at index 0
                // carries number 1.
                EXPECT_EQ(got.number, s + 1);
                EXPECT_EQ(got.codec, want.codec);
                EXPECT_EQ(got.kind == wmf::StreamKind::Video, want.video);
                // The fields from here on are compared for both kinds of stream, so an audio
                // stream must agree with its catalogue record on size and frame rate too, and a
                // video stream on sample rate and channels.
                EXPECT_EQ(got.width, want.width);
                EXPECT_EQ(got.height, want.height);
                EXPECT_EQ(got.rateNumerator, want.rateNumerator);
                EXPECT_EQ(got.rateDenominator, want.rateDenominator);
                EXPECT_EQ(got.sampleRate, want.sampleRate);
                EXPECT_EQ(got.channels, want.channels);
            }
        }
    }
}

// The manager is put on version 4 while version 9 ids are looked up, so a lookup that used the
// current version would give a wrong name or none.
TEST(WmfSystemProfiles, ProfileIdsFindTheSameProfiles)
{
    auto manager = MakeManager();
    ASSERT_TRUE(manager);
    ASSERT_EQ(manager->SetSystemProfileVersion(WMT_VER_4_0), S_OK); // the id names its version
    const DWORD count9 = static_cast<DWORD>(CatalogueOf(9).size());
    for (DWORD i = 0; i < count9; ++i) {
        IWMProfile* byId = nullptr;
        ASSERT_EQ(manager->LoadProfileByID(WmSystemProfileId(WMT_VER_9_0, i), &byId), S_OK);
        ComPtr<IWMProfile> held(byId);
        EXPECT_EQ(ProfileName(byId), CatalogueOf(9)[i]->name);
    }
    // A non-null marker that is never dereferenced. Only because it starts non-null does the later
    // null check prove that the failed call cleared it.
    IWMProfile* none = reinterpret_cast<IWMProfile*>(1);
    // Valid indexes end at count9 - 1, so this id is the first one past the list.
    EXPECT_EQ(manager->LoadProfileByID(WmSystemProfileId(WMT_VER_9_0, count9), &none),
              E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(manager->LoadProfileByID(GUID_NULL, &none), E_INVALIDARG);
    EXPECT_EQ(manager->LoadProfileByID(WmSystemProfileId(WMT_VER_9_0, 0), nullptr), E_POINTER);
}

TEST(WmfSystemProfiles, VersionStaysOnAValueThatIsNoVersion)
{
    auto manager = MakeManager();
    ASSERT_TRUE(manager);
    // Version 7 rather than the default 8, so that a refused value which reset the manager to its
    // default would show up as well.
    ASSERT_EQ(manager->SetSystemProfileVersion(WMT_VER_7_0), S_OK);
    // Zero, a version number lying between known ones, version 9 with its lowest bit set, and all
    // bits set: only exact matches are accepted, with no rounding to a neighbour.
    for (DWORD bad : {0u, 0x00050000u, 0x00090001u, 0xFFFFFFFFu})
        EXPECT_EQ(manager->SetSystemProfileVersion(static_cast<WMT_VERSION>(bad)), E_INVALIDARG)
            << bad;
    WMT_VERSION version{};
    ASSERT_EQ(manager->GetSystemProfileVersion(&version), S_OK);
    EXPECT_EQ(version, WMT_VER_7_0);
    EXPECT_EQ(manager->GetSystemProfileVersion(nullptr), E_POINTER);
    DWORD count = 0;
    // The count has to follow version 7 too, which shows that the list in use did not change along
    // with a refused value.
    ASSERT_EQ(manager->GetSystemProfileCount(&count), S_OK);
    EXPECT_EQ(count, CatalogueOf(7).size());
}

// Lengths are counted in 16-bit units and include the terminating zero, so a ten-letter name needs
// 11. A null buffer asks for the length, a short one fails but still reports it, and a large
// enough one is filled.
TEST(WmfTexts, NameFollowsTheSizeQueryConvention)
{
    auto manager = MakeManager();
    ASSERT_TRUE(manager);
    auto profile = LoadSystem(manager.get(), WMT_VER_8_0, 0);
    ASSERT_TRUE(profile);
    // The catalogue name is a byte string. Its size equals the number of 16-bit units only while
    // the name is plain ASCII, and the widening comparison further down depends on that as well.
    const std::string expected = CatalogueOf(8)[0]->name;
    const DWORD needed = static_cast<DWORD>(expected.size() + 1);

    DWORD length = 0;
    ASSERT_EQ(profile->GetName(nullptr, &length), S_OK);
    EXPECT_EQ(length, needed);

    // Four spare units filled with a marker make a write beyond the name visible. With 11 units
    // needed the buffer has 15, and index 11 must still hold the marker.
    std::u16string buffer(needed + 4, u'#');
    length = needed - 1; // one short: nothing of the name may be taken as whole
    EXPECT_EQ(profile->GetName(buffer.data(), &length), ASF_E_BUFFERTOOSMALL);
    EXPECT_EQ(length, needed);

    // The length is both input and output: it goes in as the capacity, 15 in the example, and
    // comes back as the units used, 11.
    length = static_cast<DWORD>(buffer.size());
    ASSERT_EQ(profile->GetName(buffer.data(), &length), S_OK);
    EXPECT_EQ(length, needed);
    EXPECT_EQ(buffer[needed - 1], u'\0');
    EXPECT_EQ(buffer[needed], u'#') << "nothing written past the terminating zero";
    EXPECT_EQ(std::u16string(buffer.data()), std::u16string(expected.begin(), expected.end()));

    EXPECT_EQ(profile->GetName(buffer.data(), nullptr), E_POINTER);
    EXPECT_EQ(profile->GetDescription(nullptr, nullptr), E_POINTER);

    // The stream names use the same convention with 16-bit lengths.
    IWMStreamConfig* config = nullptr;
    ASSERT_EQ(profile->GetStream(0, &config), S_OK);
    ComPtr<IWMStreamConfig> held(config);
    const std::string streamName = DataOf(profile.get()).streams[0].name;
    WORD wordLength = 0;
    ASSERT_EQ(config->GetStreamName(nullptr, &wordLength), S_OK);
    EXPECT_EQ(wordLength, streamName.size() + 1);
    // One unit holds just a terminating zero. The call fails only because the connection name is
    // not empty; an empty one would fit exactly.
    std::u16string small(1, u'#');
    WORD one = 1;
    EXPECT_EQ(config->GetConnectionName(small.data(), &one), ASF_E_BUFFERTOOSMALL);
    EXPECT_EQ(one, DataOf(profile.get()).streams[0].connection.size() + 1);
}

TEST(WmfBadArguments, NullPointersAndIndexesOutOfRange)
{
    auto manager = MakeManager();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->GetSystemProfileCount(nullptr), E_POINTER);
    EXPECT_EQ(manager->LoadSystemProfile(0, nullptr), E_POINTER);
    DWORD count = 0;
    ASSERT_EQ(manager->GetSystemProfileCount(&count), S_OK);
    // Starts as a non-null marker so the check after the first failed load means something.
    IWMProfile* profile = reinterpret_cast<IWMProfile*>(1);
    EXPECT_EQ(manager->LoadSystemProfile(count, &profile), E_INVALIDARG);
    EXPECT_EQ(profile, nullptr) << "a failed load leaves no stale pointer";
    // The largest index, where a bounds test that added one first would wrap round to zero and let
    // it through.
    EXPECT_EQ(manager->LoadSystemProfile(0xFFFFFFFFu, &profile), E_INVALIDARG);
    EXPECT_EQ(manager->CreateEmptyProfile(static_cast<WMT_VERSION>(3), &profile), E_INVALIDARG);
    EXPECT_EQ(manager->SaveProfile(nullptr, nullptr, &count), E_POINTER);
    EXPECT_EQ(manager->LoadProfileByData(nullptr, &profile), E_POINTER);

    auto loaded = LoadSystem(manager.get(), WMT_VER_8_0, 0);
    ASSERT_TRUE(loaded);
    // A null buffer alone is a size query; it is the missing length that makes this an error.
    EXPECT_EQ(manager->SaveProfile(loaded.get(), nullptr, nullptr), E_POINTER);
    DWORD streams = 0;
    ASSERT_EQ(loaded->GetStreamCount(&streams), S_OK);
    IWMStreamConfig* config = reinterpret_cast<IWMStreamConfig*>(1);
    EXPECT_EQ(loaded->GetStream(streams, &config), E_INVALIDARG);
    EXPECT_EQ(config, nullptr);
    EXPECT_EQ(loaded->GetStream(0, nullptr), E_POINTER);
    // Zero is a valid index but not a valid number, since numbering starts at 1.
    EXPECT_EQ(loaded->GetStreamByNumber(0, &config), E_INVALIDARG);
    EXPECT_EQ(loaded->GetStreamByNumber(200, &config), E_INVALIDARG);
    EXPECT_EQ(loaded->GetStreamCount(nullptr), E_POINTER);
    EXPECT_EQ(loaded->GetVersion(nullptr), E_POINTER);
    EXPECT_EQ(loaded->RemoveStream(nullptr), E_POINTER);
    EXPECT_EQ(loaded->RemoveStreamByNumber(99), E_INVALIDARG);
    EXPECT_EQ(loaded->SetName(nullptr), E_POINTER);
    // COM requires a refused QueryInterface to null the out pointer, hence the marker here too.
    void* nothing = reinterpret_cast<void*>(1);
    EXPECT_EQ(loaded->QueryInterface(IID_IWMStreamConfig, &nothing), E_NOINTERFACE);
    EXPECT_EQ(nothing, nullptr);
    ASSERT_EQ(loaded->GetStreamCount(&count), S_OK);
    EXPECT_EQ(count, streams) << "failed calls change nothing";
}

TEST(WmfMediaProps, MediaTypeDescribesTheStream)
{
    auto manager = MakeManager();
    ASSERT_TRUE(manager);
    // An audio-and-video profile of version 8 from the catalogue.
    const std::vector<const CatalogueProfile*> v8 = CatalogueOf(8);
    // The position found in the file's list doubles as the system profile index, because both are
    // in the same order. The bound is tested before the element is read, and the assertion below
    // stops the test if no profile has two streams.
    DWORD index = 0;
    while (index < v8.size() && v8[index]->streams.size() < 2)
        ++index;
    ASSERT_LT(index, v8.size());
    auto profile = LoadSystem(manager.get(), WMT_VER_8_0, index);
    const CatalogueProfile& want = *v8[index];
    for (DWORD s = 0; s < want.streams.size(); ++s) {
        IWMStreamConfig* config = nullptr;
        ASSERT_EQ(profile->GetStream(s, &config), S_OK);
        ComPtr<IWMStreamConfig> held(config);
        IWMMediaProps* props = nullptr;
        ASSERT_EQ(config->QueryInterface(IID_IWMMediaProps, reinterpret_cast<void**>(&props)),
                  S_OK);
        ComPtr<IWMMediaProps> heldProps(props);
        DWORD size = 0;
        ASSERT_EQ(props->GetMediaType(nullptr, &size), S_OK);
        // A separate variable, because the call overwrites the length it is given and the full
        // size is checked against it afterwards.
        DWORD shortSize = size - 1;
        // Sizes are in bytes here. Rounding up to whole 8-byte words plus one spare turns 100
        // bytes into 14 words, or 112 bytes.
        std::vector<uint64_t> storage((size + 7) / 8 + 1); // aligned for the structure's pointers
        auto* type = reinterpret_cast<WM_MEDIA_TYPE*>(storage.data());
        EXPECT_EQ(props->GetMediaType(type, &shortSize), ASF_E_BUFFERTOOSMALL);
        EXPECT_EQ(shortSize, size);
        ASSERT_EQ(props->GetMediaType(type, &size), S_OK);
        const CatalogueStream& stream = want.streams[s];
        ASSERT_GE(size, sizeof(WM_MEDIA_TYPE) + type->cbFormat);
        // The format block sits in the caller's buffer right behind the structure and pbFormat
        // points into that buffer. Copying the bytes elsewhere would leave the pointer aimed at
        // the old place.
        EXPECT_EQ(type->pbFormat, reinterpret_cast<BYTE*>(type) + sizeof(WM_MEDIA_TYPE));
        if (stream.video) {
            EXPECT_EQ(type->majortype, WMMEDIATYPE_Video);
            EXPECT_EQ(type->subtype, WMMEDIASUBTYPE_WMV2);
            // Format type and size are both fatal checks because the cast below is valid only if
            // they hold.
            ASSERT_EQ(type->formattype, WMFORMAT_VideoInfo);
            ASSERT_EQ(type->cbFormat, sizeof(WMVIDEOINFOHEADER));
            const auto* info = reinterpret_cast<const WMVIDEOINFOHEADER*>(type->pbFormat);
            EXPECT_EQ(info->bmiHeader.biWidth, stream.width);
            EXPECT_EQ(info->bmiHeader.biHeight, stream.height);
            EXPECT_EQ(info->bmiHeader.biCompression, FourCC("WMV2"));
            EXPECT_EQ(info->dwBitRate, stream.bitrate);
            // Frame time in units of 100 nanoseconds, rounded down: 15/1 gives 666666 and
            // 30000/1001 gives 333666. The LL suffix matters, as 10000000 times 1001 does not fit
            // 32 bits.
            EXPECT_EQ(info->AvgTimePerFrame,
                      10000000LL * stream.rateDenominator / stream.rateNumerator);
        } else {
            EXPECT_EQ(type->majortype, WMMEDIATYPE_Audio);
            EXPECT_EQ(type->subtype, WMMEDIASUBTYPE_WMAudioV2);
            ASSERT_EQ(type->formattype, WMFORMAT_WaveFormatEx);
            ASSERT_EQ(type->cbFormat, sizeof(WAVEFORMATEX));
            const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(type->pbFormat);
            EXPECT_EQ(wave->wFormatTag, WAVE_FORMAT_WMAUDIO2);
            EXPECT_EQ(wave->nSamplesPerSec, DWORD(stream.sampleRate));
            EXPECT_EQ(wave->nChannels, stream.channels);
            // The catalogue counts bits a second, the wave format bytes: 64000 becomes 8000.
            EXPECT_EQ(wave->nAvgBytesPerSec, stream.bitrate / 8);
        }
        GUID major{};
        ASSERT_EQ(props->GetType(&major), S_OK);
        EXPECT_EQ(major, type->majortype);
        EXPECT_EQ(props->GetMediaType(type, nullptr), E_POINTER);
    }
}

TEST(WmfSystemProfiles, EmptyProfilesCarryTheirVersionAndNothingElse)
{
    auto manager = MakeManager();
    ASSERT_TRUE(manager);
    for (const auto& [number, version] : kVersions) {
        IWMProfile* raw = nullptr;
        ASSERT_EQ(manager->CreateEmptyProfile(static_cast<WMT_VERSION>(version), &raw), S_OK);
        ComPtr<IWMProfile> profile(raw);
        WMT_VERSION got{};
        ASSERT_EQ(raw->GetVersion(&got), S_OK);
        EXPECT_EQ(got, version);
        // The count starts at 1 so that reading 0 afterwards proves the call wrote it.
        DWORD count = 1, length = 0;
        ASSERT_EQ(raw->GetStreamCount(&count), S_OK);
        EXPECT_EQ(count, 0u);
        ASSERT_EQ(raw->GetName(nullptr, &length), S_OK);
        EXPECT_EQ(length, 1u) << "an empty name still counts its terminating zero";
    }
}
