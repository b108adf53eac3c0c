// Saving and loading profiles as text, cloning and removing streams, and faulty catalogues.
#include <gtest/gtest.h>

#include "WmfTestSupport.h"
#include "platform/wmf/ProfileText.h"
#include "platform/wmf/SystemCatalogue.h"

using namespace wmftest;

namespace {

// SaveProfile by the size query, as the system's clone does.
std::u16string SaveText(IWMProfileManager2* manager, IWMProfile* profile)
{
    // The first call asks for the length, the second fills a buffer of exactly that size. The
    // terminating zero is part of the returned string, as its last unit. The checks are EXPECT
    // because a gtest ASSERT cannot be used in a function that returns a value.
    DWORD length = 0;
    EXPECT_EQ(manager->SaveProfile(profile, nullptr, &length), S_OK);
    std::u16string text(length, u'\0');
    EXPECT_EQ(manager->SaveProfile(profile, text.data(), &length), S_OK);
    EXPECT_EQ(length, text.size());
    EXPECT_EQ(text.back(), u'\0');
    return text;
}

// Loads a text and checks the result code against the expected one. For an expected failure it
// also requires the marker pointer to have been cleared, and the returned holder is empty. Only
// the part of the text up to its first zero is passed on as content, so the extra zero from
// SaveText does no harm.
ComPtr<IWMProfile> LoadText(IWMProfileManager2* manager, const std::u16string& text,
                            HRESULT expected = S_OK)
{
    IWMProfile* profile = reinterpret_cast<IWMProfile*>(1);
    EXPECT_EQ(manager->LoadProfileByData(text.c_str(), &profile), expected);
    if (FAILED(expected)) {
        EXPECT_EQ(profile, nullptr);
    }
    return ComPtr<IWMProfile>(SUCCEEDED(expected) ? profile : nullptr);
}

// Widens byte by byte, which is right for ASCII only: a UTF-8 letter of two bytes would become two
// wrong units.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

} // namespace

TEST(WmfProfileText, EverySystemProfileRoundTripsStreamByStream)
{
    auto manager = MakeManager();
    ASSERT_TRUE(manager);
    for (DWORD version : {WMT_VER_4_0, WMT_VER_7_0, WMT_VER_8_0, WMT_VER_9_0}) {
        // Needed for the count below; LoadSystem is given the version separately.
        ASSERT_EQ(manager->SetSystemProfileVersion(static_cast<WMT_VERSION>(version)), S_OK);
        DWORD count = 0;
        ASSERT_EQ(manager->GetSystemProfileCount(&count), S_OK);
        for (DWORD i = 0; i < count; ++i) {
            auto original = LoadSystem(manager.get(), version, i);
            auto copy = LoadText(manager.get(), SaveText(manager.get(), original.get()));
            ASSERT_TRUE(copy);
            // Compares the data behind both profiles, which includes details the interface calls
            // below do not ask for, such as codec and picture size.
            EXPECT_EQ(DataOf(copy.get()), DataOf(original.get())) << ProfileName(original.get());
            // And through the public interfaces, stream by stream.
            DWORD streams = 0, copyStreams = 0;
            ASSERT_EQ(original->GetStreamCount(&streams), S_OK);
            ASSERT_EQ(copy->GetStreamCount(&copyStreams), S_OK);
            ASSERT_EQ(copyStreams, streams);
            for (DWORD s = 0; s < streams; ++s) {
                IWMStreamConfig *a = nullptr, *b = nullptr;
                ASSERT_EQ(original->GetStream(s, &a), S_OK);
                ASSERT_EQ(copy->GetStream(s, &b), S_OK);
                ComPtr<IWMStreamConfig> heldA(a), heldB(b);
                GUID typeA{}, typeB{};
                WORD numberA = 0, numberB = 0;
                DWORD rateA = 0, rateB = 0;
                a->GetStreamType(&typeA), b->GetStreamType(&typeB);
                a->GetStreamNumber(&numberA), b->GetStreamNumber(&numberB);
                a->GetBitrate(&rateA), b->GetBitrate(&rateB);
                EXPECT_EQ(typeA, typeB);
                EXPECT_EQ(numberA, numberB);
                EXPECT_EQ(rateA, rateB);
            }
        }
    }
}

TEST(WmfProfileText, NamesWithMarkupAndNonAsciiTextRoundTrip)
{
    auto manager = MakeManager();
    ASSERT_TRUE(manager);
    auto profile = LoadSystem(manager.get(), WMT_VER_9_0, 0);
    // Quotes, angle brackets and the ampersand have a meaning in the saved markup, so they must be
    // escaped on saving. The last two letters take two and three bytes in UTF-8 but one 16-bit
    // unit each, which exposes a conversion that goes byte by byte.
    const std::u16string name = u"A \"quoted\" <name> & caf\u00e9 \u4e2d";
    // Text that already looks like an entity. If its ampersand were saved unescaped, loading would
    // turn the five characters into a single one.
    const std::u16string description = u"&amp; stays as typed; ends with a quote\"";
    ASSERT_EQ(profile->SetName(name.c_str()), S_OK);
    ASSERT_EQ(profile->SetDescription(description.c_str()), S_OK);
    auto copy = LoadText(manager.get(), SaveText(manager.get(), profile.get()));
    ASSERT_TRUE(copy);
    DWORD length = 0;
    ASSERT_EQ(copy->GetName(nullptr, &length), S_OK);
    std::u16string got(length, u'\0');
    ASSERT_EQ(copy->GetName(got.data(), &length), S_OK);
    // The received string includes the terminating zero in its size, so it is compared through
    // c_str, which stops there.
    EXPECT_EQ(std::u16string(got.c_str()), name);
    ASSERT_EQ(copy->GetDescription(nullptr, &length), S_OK);
    // The size query has replaced the length left over from the name, so the buffer is sized anew
    // for the description.
    got.assign(length, u'\0');
    ASSERT_EQ(copy->GetDescription(got.data(), &length), S_OK);
    EXPECT_EQ(std::u16string(got.c_str()), description);
}

TEST(WmfProfileText, SaveFollowsTheSizeQueryConvention)
{
    auto manager = MakeManager();
    ASSERT_TRUE(manager);
    auto profile = LoadSystem(manager.get(), WMT_VER_8_0, 0);
    DWORD needed = 0;
    ASSERT_EQ(manager->SaveProfile(profile.get(), nullptr, &needed), S_OK);
    // Filled with a marker and free of zeros, so a zero found after the failed call would mean
    // that a shortened text had been written and terminated.
    std::u16string text(needed, u'#');
    DWORD length = needed - 1;
    EXPECT_EQ(manager->SaveProfile(profile.get(), text.data(), &length), ASF_E_BUFFERTOOSMALL);
    EXPECT_EQ(length, needed);
    EXPECT_EQ(text.find(u'\0'), std::u16string::npos) << "a short buffer gets no cut text";
}

// The system's video-only clone: copy by text, then remove every audio stream, highest index first.
TEST(WmfProfileText, CloneThenRemovingAudioLeavesTheOriginalWhole)
{
    auto manager = MakeManager();
    ASSERT_TRUE(manager);
    for (DWORD version : {WMT_VER_4_0, WMT_VER_7_0, WMT_VER_8_0, WMT_VER_9_0}) {
        ASSERT_EQ(manager->SetSystemProfileVersion(static_cast<WMT_VERSION>(version)), S_OK);
        DWORD count = 0;
        ASSERT_EQ(manager->GetSystemProfileCount(&count), S_OK);
        for (DWORD i = 0; i < count; ++i) {
            auto original = LoadSystem(manager.get(), version, i);
            // A copy of the data taken before the clone is touched; the final check needs it to
            // show that the two profiles share no stream list.
            const wmf::ProfileData before = DataOf(original.get());
            auto clone = LoadText(manager.get(), SaveText(manager.get(), original.get()));
            ASSERT_TRUE(clone);
            DWORD streams = 0;
            ASSERT_EQ(clone->GetStreamCount(&streams), S_OK);
            // The indexes are gathered first and the streams removed afterwards, so the first loop
            // walks an unchanging list.
            std::vector<DWORD> audio;
            for (DWORD s = 0; s < streams; ++s) {
                IWMStreamConfig* config = nullptr;
                ASSERT_EQ(clone->GetStream(s, &config), S_OK);
                GUID type{};
                config->GetStreamType(&type);
                // Released at once, as the type has already been copied out. The removal loop
                // fetches the stream again by its index.
                config->Release();
                if (type != MEDIATYPE_Video)
                    audio.push_back(s);
            }
            // Removing a stream moves the later ones down by one. With audio at 0 and 2, taking 2
            // first leaves 0 in place; taking 0 first would move the other to 1 and the stored
            // index would miss it.
            for (auto it = audio.rbegin(); it != audio.rend(); ++it) {
                IWMStreamConfig* config = nullptr;
                ASSERT_EQ(clone->GetStream(*it, &config), S_OK);
                EXPECT_EQ(clone->RemoveStream(config), S_OK);
                // The configuration is still alive through the reference held here, but it no
                // longer belongs to the profile, so a second removal is refused.
                EXPECT_EQ(clone->RemoveStream(config), E_INVALIDARG)
                    << "the stream is gone already";
                config->Release();
            }
            std::vector<wmf::StreamData> videoOnly;
            for (const wmf::StreamData& stream : before.streams)
                if (stream.kind == wmf::StreamKind::Video)
                    videoOnly.push_back(stream);
            EXPECT_EQ(DataOf(clone.get()).streams, videoOnly);
            EXPECT_EQ(DataOf(original.get()), before) << "the original keeps every stream";
        }
    }
}

TEST(WmfProfileText, RemoveByNumberKeepsTheOtherStreamsInOrder)
{
    auto manager = MakeManager();
    ASSERT_TRUE(manager);
    auto profile = LoadSystem(manager.get(), WMT_VER_8_0, 0);
    const wmf::ProfileData before = DataOf(profile.get());
    // The rest of the test names streams 0 and 1 directly, so it depends on the first version 8
    // profile having exactly two.
    ASSERT_EQ(before.streams.size(), 2u);
    IWMStreamConfig* kept = nullptr;
    // Fetched before the removal, to check later that it does not depend on the stream's position
    // in the list.
    ASSERT_EQ(profile->GetStreamByNumber(before.streams[1].number, &kept), S_OK);
    ComPtr<IWMStreamConfig> held(kept);
    ASSERT_EQ(profile->RemoveStreamByNumber(before.streams[0].number), S_OK);
    DWORD count = 0;
    ASSERT_EQ(profile->GetStreamCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    IWMStreamConfig* first = nullptr;
    ASSERT_EQ(profile->GetStream(0, &first), S_OK);
    WORD number = 0;
    first->GetStreamNumber(&number);
    first->Release();
    // The remaining stream has moved from index 1 to index 0 but keeps its number: removal does
    // not renumber.
    EXPECT_EQ(number, before.streams[1].number);
    // A configuration taken before the change still describes its stream.
    DWORD bitrate = 0;
    ASSERT_EQ(kept->GetBitrate(&bitrate), S_OK);
    EXPECT_EQ(bitrate, before.streams[1].bitrate);
    // An emptied profile still saves and loads.
    ASSERT_EQ(profile->RemoveStream(kept), S_OK);
    // The stream just removed was the last one. A profile without streams is valid text, unlike
    // the empty string, which is refused.
    auto copy = LoadText(manager.get(), SaveText(manager.get(), profile.get()));
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->GetStreamCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
}

TEST(WmfProfileText, FaultyTextsAreRefused)
{
    auto manager = MakeManager();
    ASSERT_TRUE(manager);
    // The faults below replace exact values of this profile, such as a bitrate of 24000, a width
    // of 176 and a rate of 15/1. Changing the first version 7 entry of the catalogue means
    // adapting them.
    const std::string good =
        wmf::SaveProfileText(DataOf(LoadSystem(manager.get(), WMT_VER_7_0, 0).get()));
    LoadText(manager.get(), Wide(good)); // the base of every fault below loads

    // Changes the first match only, so each text has a single fault. A pattern that is not found
    // must be reported: the empty string returned then is itself refused, and the case would
    // otherwise pass without testing its fault.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
    };
    // The version 458752 is 0x00070000, the value of WMT_VER_7_0.
    const std::string faults[] = {
        "",
        good.substr(0, good.size() / 2),                     // cut short
        good + "<profile/>",                                 // text after the profile
        replaced("version=\"458752\"", "version=\"5\""),     // no such version
        replaced("codec=\"wmav2\"", "codec=\"libmp3lame\""), // not a Windows Media encoder
        replaced("bitrate=\"24000\"", "bitrate=\"24k\""),    // not a number
        replaced("bitrate=\"24000\"", "bitrate=\"-1\""),
        replaced("number=\"2\"", "number=\"1\""), // a stream number used twice
        replaced("number=\"1\"", "number=\"0\""),
        replaced("channels=\"1\"", "channels=\"9\""),
        replaced("width=\"176\"", "width=\"175\""), // odd width
        replaced("framerate=\"15/1\"", "framerate=\"15/0\""),
        replaced("framerate=\"15/1\"", "framerate=\"15\""),
        replaced(" samplerate=\"22050\"", ""), // missing attribute
        replaced("name=\"Audio1\"", "name=\"Audio1\" name=\"x\""),
        replaced("Audio1", "&bogus;"), // unknown entity
        replaced("<stream", "<strem"),
    };
    for (const std::string& fault : faults) {
        SCOPED_TRACE(fault);
        // Beyond the error code, LoadText also checks that no profile is handed out.
        LoadText(manager.get(), Wide(fault), E_INVALIDARG);
    }
}

TEST(WmfProfileText, FrameRatesUpToAThousandASecondLoadWhateverTheirTerms)
{
    auto manager = MakeManager();
    ASSERT_TRUE(manager);
    const std::string good =
        wmf::SaveProfileText(DataOf(LoadSystem(manager.get(), WMT_VER_7_0, 0).get()));
    const std::string from = "framerate=\"15/1\"";
    // Makes the unchecked find in the loop valid, since each case starts from a fresh copy of this
    // text.
    ASSERT_NE(good.find(from), std::string::npos);
    struct Case {
        int numerator, denominator;
    };
    // Large terms near the limit of 1000 frames a second, on both sides of it.
    const Case cases[] = {
        {2147483647, 2147484}, {2147483647, 2147483}, {2000000000, 1999999}, {1000000, 1000}};
    for (const Case& c : cases) {
        const std::string rate = std::to_string(c.numerator) + "/" + std::to_string(c.denominator);
        SCOPED_TRACE(rate);
        std::string text = good;
        text.replace(text.find(from), from.size(), "framerate=\"" + rate + "\"");
        // Multiplies instead of dividing, and in long double: 1000 times 2147484 is 2147484000,
        // just above the largest 32-bit int. That first case is valid, while 2147483 gives
        // 2147483000 and is not. The last case is exactly 1000 a second and still allowed.
        const bool valid = static_cast<long double>(c.numerator) <= 1000.0L * c.denominator;
        ComPtr<IWMProfile> profile =
            LoadText(manager.get(), Wide(text), valid ? S_OK : E_INVALIDARG);
        if (valid) {
            ASSERT_TRUE(profile);
            bool found = false;
            for (const wmf::StreamData& stream : DataOf(profile.get()).streams) {
                if (stream.kind == wmf::StreamKind::Video) {
                    // The terms must come back as written and not reduced: 1000000/1000 may not
                    // turn into 1000/1.
                    EXPECT_EQ(c.numerator, stream.rateNumerator);
                    EXPECT_EQ(c.denominator, stream.rateDenominator);
                    found = true;
                }
            }
            // Without this a profile that lost its video stream would pass, as the loop would
            // compare nothing.
            EXPECT_TRUE(found);
        }
    }
}

TEST(WmfCatalogue, CompiledCatalogueIsTheFileAndLoadsWhole)
{
    std::vector<wmf::ProfileData> profiles;
    std::string error;
    EXPECT_TRUE(wmf::ParseCatalogue(wmf::SystemProfilesText(), &profiles, &error)) << error;
    // The file is counted through the test's own reader, so a profile missing from the built-in
    // text is noticed even when that text parses without error.
    EXPECT_EQ(profiles.size(), ReadCatalogueFile().size()) << "no profile of the file was left out";
    EXPECT_EQ(wmf::SystemCatalogue(), profiles);
}

TEST(WmfCatalogue, FaultyProfilesAreLeftOutWithTheirLine)
{
    const std::string text = "# comment\n"
                             "profile | 8 | Good | fine | 64000\n"
                             "audio | wmav2 | 64000 | 44100 | 2\n"
                             "profile | 8 | Wrong total | bad | 65000\n"
                             "audio | wmav2 | 64000 | 44100 | 2\n"
                             "profile | 9 | Also good | fine | 100000\n"
                             "video | wmv2 | 100000 | 320x240 | 30000/1001\n"
                             "profile | 8 | Bad codec | bad | 64000\n"
                             "audio | vorbis | 64000 | 44100 | 2\n"
                             "profile | 6 | No such version | bad | 1\n"
                             "video | wmv2 | 1 | 320x240 | 25\n";
    std::vector<wmf::ProfileData> profiles;
    std::string error;
    // False means that something was left out, not that nothing was read: the good profiles are
    // still delivered.
    EXPECT_FALSE(wmf::ParseCatalogue(text, &profiles, &error));
    EXPECT_NE(error.find("line 4"), std::string::npos) << error;
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles[0].name, "Good");
    EXPECT_EQ(profiles[1].name, "Also good");
    // The file's short 9 is stored as the full version constant.
    EXPECT_EQ(profiles[1].version, DWORD(WMT_VER_9_0));
    ASSERT_EQ(profiles[1].streams.size(), 1u);
    // The rate stays a fraction, as 30000/1001 has no exact decimal form.
    EXPECT_EQ(profiles[1].streams[0].rateNumerator, 30000);
    EXPECT_EQ(profiles[1].streams[0].rateDenominator, 1001);
}
