// The codec probes over the platform's compressor catalogue and its test sources: what they find,
// the cache they write to "codecs.ini" in the user's folder and read back at the next start, and a
// compressor whose probe never finishes, which is bounded and skipped from then on.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "graph/system/CAudioCompressor.h"
#include "graph/system/CCompressorProbes.h"
#include "graph/system/CVideoCompressor.h"
#include "graph/system/StCodecGuard.h"
#include "graph/tests/PickyFilters.h"
#include "graph/wrappers/EngineFilterInterfaces.h"
#include "platform/win32/UserFolder.h"
#include "testsupport/TempHome.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "testsupport/graph/StandInFilters.h"

namespace {

// True for a folder as well as a file; a stat that fails for whatever reason reads as absent.
bool Exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// What a probe found, by name.
struct SVideoFound {
    // The texts are copied, so a result can be compared after its probe has been destroyed.
    std::string device;
    unsigned short block;
    bool dv;
    EMuxSupport avi;
};
// The list hands out untyped items and the cast trusts the caller, so only a video probe may be
// passed. Items with the same display name collapse into one entry, the last one winning.
std::map<std::string, SVideoFound> VideoFound(CCompressorProbe& probe)
{
    std::map<std::string, SVideoFound> found;
    CPointerList& list = probe.GetCompressors();
    for (int i = 0; i < list.GetItemCount(); ++i) {
        const auto* c = static_cast<const CVideoCompressor*>(list.GetAt(i));
        found[c->GetDisplayName().GetString()] = {c->GetDeviceName().GetString(), c->GetBlockSize(),
                                                  c->GetIsDv(), c->GetMuxSupport(kSplitterAvi)};
    }
    return found;
}

// Needs an audio probe, for the same reason as VideoFound. Settings are appended in list order,
// for example " 44100/2/16/1411200" for rate, channels, bits and bitrate, so a changed order makes
// two texts differ just as a changed value does.
std::map<std::string, std::string> AudioFound(CCompressorProbe& probe)
{
    // Each compressor as one text of its flags and settings, so that two runs compare whole.
    std::map<std::string, std::string> found;
    CPointerList& list = probe.GetCompressors();
    for (int i = 0; i < list.GetItemCount(); ++i) {
        const auto* c = static_cast<const CAudioCompressor*>(list.GetAt(i));
        std::string text = std::string(c->GetDeviceName()) + (c->GetUncompressed() ? " pcm" : "") +
                           " avi" + std::to_string(c->GetMuxSupport(kSplitterAvi)) + " wav" +
                           std::to_string(c->GetMuxSupport(kSplitterWav));
        for (int s = 0; s < c->GetSettingCount(); ++s) {
            const CAudioCompressorSetting* setting = c->GetSetting(s);
            text += " " + std::to_string(setting->GetSampleRate()) + "/" +
                    std::to_string(setting->GetChannelCount()) + "/" +
                    std::to_string(setting->GetBitsPerSample()) + "/" +
                    std::to_string(setting->GetBitrate());
        }
        found[c->GetDisplayName().GetString()] = text;
    }
    return found;
}

// The fixture is built anew for each test, so cache entries and block marks written by one test do
// not reach the next.
class CodecProbeTest : public ::testing::Test {
protected:
    graphtest::StCom mCom;
    kttest::TempHome mHome; // a fresh "codecs.ini"
};

// Probes twice over one cache: the first run fills it, and the second must return its contents
// even where they were altered in between.
TEST_F(CodecProbeTest, TheVideoProbeFindsTheCatalogueCachesItAndReadsItBack)
{
    CVideoCompressorProbe first;
    first.ProbeCompressors();
    const auto found = VideoFound(first);
    // These are assertions that end the test, because at() throws for a name that is not in the
    // map.
    ASSERT_TRUE(found.count("DV Video Encoder"));
    ASSERT_TRUE(found.count("MJPEG Compressor"));
    EXPECT_TRUE(found.at("DV Video Encoder").dv);
    // 720 is 11 * 64 + 16, so the expected block is 16.
    EXPECT_EQ(720 % 64, found.at("DV Video Encoder").block); // it takes only the DV sizes
    EXPECT_FALSE(found.at("MJPEG Compressor").dv);
    ASSERT_TRUE(found.count("Uncompressed Video")); // probed like any other, and held by AVI
    EXPECT_FALSE(found.at("Uncompressed Video").dv);
    EXPECT_EQ(1, found.at("Uncompressed Video").block); // any picture size
    for (const auto& [name, c] : found) {
        SCOPED_TRACE(name);
        EXPECT_NE(0, c.block); // never a block of 0
        EXPECT_EQ(kMuxSupported, c.avi);
        EXPECT_FALSE(c.device.empty());
        // The fallbacks 0 and "" differ from what the lines above require of the compressor, so a
        // match proves that the entry was really written.
        EXPECT_EQ(c.block, UCodecCache::GetValue(name.c_str(), "Block", 0));
        EXPECT_EQ(c.device, std::string(UCodecCache::GetText(name.c_str(), "Device", "")));
        // A probe that has finished must leave no block mark behind.
        EXPECT_FALSE(StCodecGuard::IsBlocked(name.c_str()));
    }
    EXPECT_TRUE(Exists(GetUserFilePath("codecs.ini")));

    // The next start reads the cache: what it holds is what comes back, though it differs
    // from what a probe would find.
    UCodecCache::SetValue("DV Video Encoder", "Block", 8);
    // Block goes from 16 to 8 and Avi from supported to not supported. The DV flag is left as the
    // first probe stored it, which is why it is still expected to be true.
    UCodecCache::SetValue("DV Video Encoder", "Avi", 0);
    CVideoCompressorProbe second;
    second.ProbeCompressors();
    auto again = VideoFound(second);
    ASSERT_EQ(found.size(), again.size());
    EXPECT_EQ(8, again.at("DV Video Encoder").block);
    EXPECT_TRUE(again.at("DV Video Encoder").dv);
    EXPECT_EQ(kMuxNotSupported, again.at("DV Video Encoder").avi);
    // The altered entry is replaced by the first result, so the loop below really tests only the
    // entries nobody touched.
    again["DV Video Encoder"] = found.at("DV Video Encoder");
    for (const auto& [name, c] : found) {
        EXPECT_EQ(c.block, again.at(name).block) << name;
        EXPECT_EQ(c.dv, again.at(name).dv) << name;
        EXPECT_EQ(c.device, again.at(name).device) << name;
    }
}

TEST_F(CodecProbeTest, AZeroBlockInTheCacheMeansNothingCached)
{
    UCodecCache::SetValue("Some Compressor", "Block", 0);
    UCodecCache::SetValue("Some Compressor", "DV", 1);
    // Block decides whether an entry counts at all: the DV flag alone is not enough, and the
    // caller gets null.
    EXPECT_EQ(nullptr, CVideoCompressorProbe::ReadCached("Some Compressor"));
    UCodecCache::SetValue("Some Compressor", "Block", 8);
    // The caller owns the returned compressor, hence the unique_ptr.
    std::unique_ptr<CVideoCompressor> cached(CVideoCompressorProbe::ReadCached("Some Compressor"));
    ASSERT_NE(nullptr, cached);
    EXPECT_EQ(8, cached->GetBlockSize());
    EXPECT_TRUE(cached->GetIsDv());
    // No "Avi" value was stored, and a missing one reads as not supported.
    EXPECT_EQ(kMuxNotSupported, cached->GetMuxSupport(kSplitterAvi));
}

TEST_F(CodecProbeTest, TheAudioProbeFindsFormatsAndContainersAndReadsTheCacheBack)
{
    CAudioCompressorProbe first;
    first.ProbeCompressors();
    const auto found = AudioFound(first);
    ASSERT_TRUE(found.count("PCM"));
    CPointerList& list = first.GetCompressors();
    for (int i = 0; i < list.GetItemCount(); ++i) {
        const auto* c = static_cast<const CAudioCompressor*>(list.GetAt(i));
        SCOPED_TRACE(c->GetDisplayName().GetString());
        EXPECT_GT(c->GetSettingCount(), 0);
        EXPECT_EQ(std::string(c->GetDisplayName()) == "PCM", c->GetUncompressed());
        // "Choice" holds the number of cached settings, so it must equal the length of the list.
        EXPECT_EQ(c->GetSettingCount(),
                  static_cast<int>(UCodecCache::GetValue(c->GetDisplayName(), "Choice", 0)));
        if (std::string(c->GetDisplayName()) == "PCM") {
            EXPECT_EQ(kMuxSupported, c->GetMuxSupport(kSplitterAvi));
            EXPECT_EQ(kMuxSupported, c->GetMuxSupport(kSplitterWav));
            // The bitrate of PCM follows from the other three numbers: 44100 * 2 * 16 = 1411200
            // bits a second.
            EXPECT_TRUE(c->HasSetting(44100, 2, 16, 44100 * 2 * 16));
        }
    }
    CAudioCompressorProbe second;
    second.ProbeCompressors();
    // Compares whole maps, so a compressor that is missing, added or changed in a flag or setting
    // fails here.
    EXPECT_EQ(found, AudioFound(second));
}

TEST_F(CodecProbeTest, TheAudioCacheSkipsFaultyFormatsAndNeverKeepsAnMp3Result)
{
    const char* name = "Cached Audio";
    UCodecCache::SetText(name, "Device", "@device:cm:cached");
    UCodecCache::SetValue(name, "PCM", 0);
    UCodecCache::SetValue(name, "Avi", 1);
    UCodecCache::SetValue(name, "Wav", 0);
    UCodecCache::SetValue(name, "Mp3", 0);
    // Three settings are announced, stored under "0" to "2". The faulty "1" must be passed over
    // without ending the read, which leaves two.
    UCodecCache::SetValue(name, "Choice", 3);
    // The order is rate, channels, bits and bitrate: 22050 * 2 * 16 = 705600, and for the last one
    // 8000 * 1 * 8 = 64000.
    UCodecCache::SetText(name, "0", "22050,2,16,705600");
    UCodecCache::SetText(name, "1", "44100,2,16"); // three numbers: skipped
    UCodecCache::SetText(name, "2", "8000,1,8,64000");
    std::unique_ptr<CAudioCompressor> cached(CAudioCompressorProbe::ReadCached(name));
    ASSERT_NE(nullptr, cached);
    EXPECT_EQ("@device:cm:cached", std::string(cached->GetDeviceName()));
    EXPECT_EQ(kMuxSupported, cached->GetMuxSupport(kSplitterAvi));
    EXPECT_EQ(kMuxNotSupported, cached->GetMuxSupport(kSplitterWav));
    EXPECT_EQ(kMuxNotSupported, cached->GetMuxSupport(kSplitterMpeg1));
    ASSERT_EQ(2, cached->GetSettingCount());
    EXPECT_TRUE(cached->HasSetting(22050, 2, 16, 705600));
    EXPECT_TRUE(cached->HasSetting(8000, 1, 8, 64000));
    // Nothing else in the entry changes, so the null result comes from the Mp3 value alone.
    UCodecCache::SetValue(name, "Mp3", 1);
    EXPECT_EQ(nullptr, CAudioCompressorProbe::ReadCached(name));
}

TEST_F(CodecProbeTest, AProbeThatNeverFinishesIsBoundedAndSkippedFromThenOn)
{
    chaintest::SPickyRules hanging{{kColorYuy2}, {kColorRgb24}};
    hanging.hangs = true;
    chaintest::PublishPickyCompressor("Hanging Video", true, hanging);
    // The limit is static and shared by all probes, so it is saved here and put back below. The
    // short value keeps the test from waiting the full time for the hanging compressor.
    const unsigned limit = CCompressorProbe::sProbeTimeLimitMs;
    CCompressorProbe::sProbeTimeLimitMs = 200;
    {
        // The scope destroys the probe while its abandoned test still hangs, so the late end comes
        // when that probe no longer exists.
        CVideoCompressorProbe probe;
        probe.ProbeCompressors();
        const auto found = VideoFound(probe);
        EXPECT_FALSE(found.count("Hanging Video"));
        EXPECT_TRUE(found.count("MJPEG Compressor")); // the others are still probed
    }
    CCompressorProbe::sProbeTimeLimitMs = limit;
    EXPECT_TRUE(StCodecGuard::IsBlocked("Hanging Video"));
    // The filters must be released before the wait; the other way round, the abandoned test could
    // not end and the wait would run out.
    chaintest::ReleaseHungFilters();
    ASSERT_TRUE(CCompressorProbe::WaitForAbandonedTests(60000));
    EXPECT_TRUE(StCodecGuard::IsBlocked("Hanging Video")); // a late end changes nothing

    // The next start builds nothing for it; it is missing again, and the rest comes from the
    // cache.
    const int made = chaintest::PickyCompressorInstances("Hanging Video");
    // Shows that the first probe really created the compressor. Without this, the equal counts
    // further down would also hold for one that was never built at all.
    EXPECT_GT(made, 0);
    CVideoCompressorProbe next;
    next.ProbeCompressors();
    EXPECT_FALSE(VideoFound(next).count("Hanging Video"));
    EXPECT_TRUE(VideoFound(next).count("MJPEG Compressor"));
    EXPECT_EQ(made, chaintest::PickyCompressorInstances("Hanging Video"));
    EXPECT_TRUE(StCodecGuard::IsBlocked("Hanging Video"));
}

TEST_F(CodecProbeTest, WithoutTheTestSourceOnlyTheCacheIsReadAndNothingIsWritten)
{
    UCodecCache::SetValue("MJPEG Compressor", "Block", 2);
    // Must be in place before the probe runs. With the source gone no compressor can be tested, so
    // a result can come only from the cache.
    graphtest::StRevoked away({&kClsidVideoTestSource});
    CVideoCompressorProbe probe;
    probe.ProbeCompressors();
    const auto found = VideoFound(probe);
    // Exactly the one seeded entry comes back, with its stored block of 2.
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(2, found.at("MJPEG Compressor").block);
    // The others were tried, found nothing, and are neither cached nor blocked.
    EXPECT_EQ(0u, UCodecCache::GetValue("DV Video Encoder", "Block", 0));
    EXPECT_FALSE(StCodecGuard::IsBlocked("DV Video Encoder"));
}

TEST_F(CodecProbeTest, ACachedResultIsUsedEvenWhenTheCompressorIsMarkedBlocked)
{
    {
        // The guard marks the compressor as blocked while it lives and clears the mark when it
        // goes. A test that never returns therefore leaves the mark standing.
        StCodecGuard guard("MJPEG Compressor");
        EXPECT_TRUE(StCodecGuard::IsBlocked("MJPEG Compressor"));
    }
    EXPECT_FALSE(StCodecGuard::IsBlocked("MJPEG Compressor"));
    // Written by hand to give the state left behind by a guard that was never destroyed.
    UCodecCache::SetValue("MJPEG Compressor", "Blocked", 1);
    CVideoCompressorProbe blocked;
    blocked.ProbeCompressors();
    EXPECT_FALSE(VideoFound(blocked).count("MJPEG Compressor")); // never finished, no cache
    // The block mark is still set. That the compressor now appears shows that the cache is
    // consulted before the mark.
    UCodecCache::SetValue("MJPEG Compressor", "Block", 4);
    CVideoCompressorProbe cached;
    cached.ProbeCompressors();
    ASSERT_TRUE(VideoFound(cached).count("MJPEG Compressor"));
    EXPECT_EQ(4, VideoFound(cached).at("MJPEG Compressor").block);
}

} // namespace
