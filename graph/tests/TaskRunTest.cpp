// Slide shows and audio CD tracks run through the administrators to their end over the real
// system filters and the engine's filter modules, registered into the test's own user folder:
// three pictures with a background sound written to AVI and to Windows Media, and two tracks of
// a disc image ripped to WAV, MP3 and Ogg; every output read back by FFmpeg. A track whose
// sectors are missing from the image fails with its name, and the next track still converts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "graph/admin/CAudioCdAdministrators.h"
#include "graph/admin/CSlideShowAdministrators.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/base/CDirectShowWindow.h"
#include "graph/system/CWindowsMediaSystem.h"
#include "graph/system/CWmProfile.h"
#include "platform/av/MediaFacts.h"
#include "platform/av/TestClips.h"
#include "platform/dshow/SysCdAudio.h"
#include "platform/user/ModalHook.h"
#include "testsupport/RegisterModules.h"
#include "testsupport/TempHome.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace graphtest {
namespace {

// Run passes this on for one administrator at a time, so it limits a single conversion and not a
// whole test: two minutes in milliseconds.
constexpr int kTimeoutMs = 120000;

// A 24-bit bottom-up BMP of one colour.
void WriteBmp(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    // A BMP row takes a multiple of four bytes: 3 pixels give 9 bytes and a stride of 12, while
    // 320 pixels give 960 with no padding.
    const int stride = (width * 3 + 3) / 4 * 4;
    const uint32_t imageSize = static_cast<uint32_t>(stride * height);
    // The 54 bytes are the 14-byte file header and the 40-byte info header. The zero fill supplies
    // the fields not set below, such as no compression and no palette, and the row padding.
    std::vector<uint8_t> file(54 + imageSize, 0);
    // Stores the lowest byte first, as BMP fields need it, whatever the byte order of the machine.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    // The positive height is what marks the rows as bottom-up. With one colour throughout, the
    // pixel loop needs no reversed row order.
    put32(22, static_cast<uint32_t>(height));
    // Planes and bit count are 16-bit fields. Both values fit the low byte, and the high byte is
    // already zero.
    file[26] = 1;
    file[28] = 24;
    put32(34, imageSize);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &file[54 + static_cast<size_t>(y * stride + x * 3)];
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // picture is complete before anyone opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
}

std::string Msf(uint32_t sector)
{
    char text[16];
    // A second holds 75 sectors and a minute 4500, so sector 375 gives 00:05:00 and sector 4510
    // gives 01:00:10.
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", sector / (60 * 75), sector / 75 % 60,
                  sector % 75);
    return text;
}

// A CUE/BIN image: audio tracks of the given lengths in sectors (a tone each), then one data
// track. cutAudioSectors > 0 leaves that many sectors of the last audio track out of the BIN
// while the sheet still counts them, as a disc whose end cannot be read.
std::string WriteDiscImage(const std::string& folder, const std::vector<uint32_t>& audioSectors,
                           uint32_t cutAudioSectors = 0)
{
    // The sheet names the BIN without a folder, so both files must lie side by side. The names are
    // fixed: a second image in the same folder would overwrite the first, which is why the disc
    // tests use separate subfolders.
    const std::string bin = folder + "/disc.bin";
    const std::string cue = folder + "/disc.cue";
    constexpr uint32_t kDataSectors = 300;
    std::ofstream binFile(bin, std::ios::binary);
    std::ofstream cueFile(cue);
    cueFile << "FILE \"disc.bin\" BINARY\n";
    // Start sector of the next track, counted from the beginning of the BIN. It grows by the full
    // track length even when the tail is cut off later, so the sheet keeps the uncut layout.
    uint32_t at = 0;
    for (size_t t = 0; t < audioSectors.size(); ++t) {
        char line[64];
        std::snprintf(line, sizeof line, "  TRACK %02zu AUDIO\n    INDEX 01 ", t + 1);
        cueFile << line << Msf(at) << "\n";
        std::vector<uint8_t> sector(kSysCdSectorBytes);
        for (uint32_t s = 0; s < audioSectors[t]; ++s) {
            for (size_t k = 0; k < kSysCdSectorBytes / 4; ++k) {
                // 588 stereo frames of four bytes fill one 2352-byte sector, and 75 x 588 = 44100.
                // Counting time across sectors keeps the tone free of jumps at their borders; it
                // starts again at zero with each track.
                const double time = (double(s) * 588 + double(k)) / 44100.0;
                // The track index picks the pitch, 440 Hz for the first track and 660 Hz for the
                // second. The peak of 8000 stays well inside 16 bits.
                const auto value =
                    static_cast<int16_t>(8000 * std::sin(2 * M_PI * (440.0 + 220 * t) * time));
                // Left and right get the same sample, low byte first.
                for (int c = 0; c < 2; ++c) {
                    sector[k * 4 + c * 2] = static_cast<uint8_t>(value & 0xFF);
                    sector[k * 4 + c * 2 + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
                }
            }
            binFile.write(reinterpret_cast<const char*>(sector.data()), kSysCdSectorBytes);
        }
        at += audioSectors[t];
    }
    // The data track takes the number after the last audio track and starts where that one ends:
    // lengths of 150 and 225 make it track 03 at 00:05:00.
    char line[64];
    std::snprintf(line, sizeof line, "  TRACK %02zu MODE1/2352\n    INDEX 01 ",
                  audioSectors.size() + 1);
    cueFile << line << Msf(at) << "\n";
    const std::vector<uint8_t> data(kSysCdSectorBytes * kDataSectors, 0);
    binFile.write(reinterpret_cast<const char*>(data.data()),
                  static_cast<std::streamsize>(data.size()));
    // The file must be closed before it is truncated. Bytes still buffered in the stream would
    // otherwise be written afterwards and lengthen it again.
    binFile.close();
    // at counts the audio sectors alone, so a cut also removes the whole data track. The cut must
    // not exceed the last audio track's length, or earlier tracks lose sectors too.
    if (cutAudioSectors > 0) {
        // The last audio track's tail and the data track are gone: the BIN ends early.
        const uint32_t keep = at - cutAudioSectors;
        EXPECT_EQ(0, ::truncate(bin.c_str(), static_cast<off_t>(keep) * kSysCdSectorBytes));
    }
    return cue;
}

// The static members give the suite one temporary folder and one registration of the filter
// modules, while com and window are new for each test. Because the folder is shared, the tests
// must keep to different file names or subfolders.
class TaskRunTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Runs once, before the first test. The result of the registration is stored and not
        // asserted, so that each test can skip itself when it is false.
        sFolder = kttest::MakeTempDir("task-run");
        sRegistered = kttest::RegisterModules({"ktfstill.ax", "ktfvideo.ax", "ktfpace.ax"});
    }
    // A fatal failure here keeps the test body from running, so Run is not reached without the
    // event window.
    void SetUp() override { ASSERT_TRUE(window.CreateEventWindow()); }

    // Runs the administrator from Create to the end of its graph; the code that ended it (0 when
    // none came or it could not start).
    LONG Run(CDirectShowAdministrator& administrator)
    {
        return RunAdministrator(administrator, window, kTimeoutMs);
    }

    static std::string sFolder;
    static bool sRegistered;
    // Members are built in this order and destroyed in reverse, so com exists before window and
    // outlives it.
    StCom com;
    CDirectShowWindow window;
};
std::string TaskRunTest::sFolder;
bool TaskRunTest::sRegistered = false;

TEST_F(TaskRunTest, ThreePicturesWithASoundAreWrittenToAviAndWindowsMediaForTheirDurations)
{
    if (!sRegistered)
        GTEST_SKIP() << "the filter modules could not be registered";
    std::vector<std::string> prompts;
    // Stands in for the user: the text is kept and the prompt answered with Cancel, so that no
    // dialog holds up a run. prompts is declared first because the lambda refers to it and it must
    // outlive the answerer.
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
        prompts.push_back(request.text);
        *result = IDCANCEL;
        return true;
    });
    CWindowsMediaSystem system;
    const std::string pictures[] = {sFolder + "/red.bmp", sFolder + "/green.bmp",
                                    sFolder + "/blue.bmp"};
    // The pictures have three shapes, 4:3, square and 4:1, for a single slide size of 320 x 240.
    WriteBmp(pictures[0], 320, 240, 220, 30, 30);
    WriteBmp(pictures[1], 200, 200, 30, 200, 40);
    WriteBmp(pictures[2], 400, 100, 20, 40, 210);
    // The three durations add up to total, which is also the length of the sound clip. Changing
    // one of them means changing the others.
    const double durations[] = {1.0, 1.5, 0.5};
    const double total = 3.0;
    av::testing::ClipSpec sound;
    sound.container = "wav";
    sound.audioCodec = "pcm_s16le";
    sound.frames = 75; // 3 s at 25 a second
    const std::string music = sFolder + "/music.wav";
    std::string error;
    ASSERT_TRUE(av::testing::WriteClip(sound, music, &error)) << error;

    struct SOutput {
        const char* name;
        ESplitterType type;
        int wmVersion;
    };
    // wmVersion picks the path through the loop: 0 sets a video codec by name, another value looks
    // up a Windows Media profile.
    for (const SOutput& out :
         {SOutput{"show.avi", kSplitterAvi, 0}, SOutput{"show.wmv", kSplitterWindowsMedia, 9}}) {
        SCOPED_TRACE(out.name);
        // A new administrator for each output keeps settings of the AVI run, such as its video
        // codec, out of the Windows Media run.
        CSlideShowVideoWriterAdministrator writer;
        writer.SetSlideWidth(320);
        writer.SetSlideHeight(240);
        for (int i = 0; i < 3; ++i)
            writer.AddSlide(pictures[i].c_str(), /*aspectRatio=*/0.0, /*duration=*/durations[i]);
        writer.SetAudioFile(music.c_str());
        // This and the next call describe the input sound and have to match the clip written
        // above. The container of the output is set separately below.
        writer.SetAudioFileSplitterType(kSplitterWav);
        writer.SetAudioFileAudioType(kAudioPcm);
        writer.SetInputDuration(total);
        const std::string output = sFolder + "/" + out.name;
        writer.SetFilePath(output.c_str());
        writer.SetSplitterType(out.type);
        writer.SetAudioCodecDisplayName("PCM");
        writer.SetSampleRate(44100);
        writer.SetChannelCount(2);
        writer.SetWidth(320);
        writer.SetHeight(240);
        writer.SetFrameRate(25);
        if (out.wmVersion != 0) {
            // The pointer is checked before its name is read, and the writer is given the profile
            // by that name.
            CWmProfile* profile = system.FindCloseMatch(out.wmVersion, 300000, true, true);
            ASSERT_NE(nullptr, profile);
            writer.SetProfile(profile->GetName());
        } else {
            writer.SetVideoCodecDisplayName("MJPEG Compressor");
        }
        // Another end leaves the test at once, with the last prompt as the message, so a failed
        // AVI run means the Windows Media run is not tried.
        ASSERT_EQ(msgGraphComplete, Run(writer)) << (prompts.empty() ? "" : prompts.back());
        const auto facts = av::ReadMediaFacts(output);
        ASSERT_TRUE(facts.has_value());
        EXPECT_EQ(facts->videoStreams, 1);
        EXPECT_EQ(facts->audioStreams, 1);
        // Lengths from 2.75 to 3.25 s pass, about six frames either way at 25 a second.
        EXPECT_NEAR(facts->durationSeconds, total, 0.25);
        if (out.wmVersion == 0) {
            EXPECT_EQ(facts->width, 320);
            EXPECT_EQ(facts->height, 240);
        }
    }
    // A prompt fails the test even if both outputs were written and read back correctly.
    EXPECT_TRUE(prompts.empty()) << (prompts.empty() ? std::string() : prompts.front());
}

TEST_F(TaskRunTest, TwoTracksOfADiscImageAreRippedToWavMp3AndOggForTheirLengths)
{
    if (!sRegistered)
        GTEST_SKIP() << "the filter modules could not be registered";
    CScopedModalAnswerer answerer([](CModalRequest&, INT_PTR* result) {
        *result = IDCANCEL;
        return true;
    });
    const std::string folder = sFolder + "/disc";
    ::mkdir(folder.c_str(), 0755);
    const std::vector<uint32_t> lengths = {150, 225}; // 2 s and 3 s
    // The returned index serves twice: as the position in SysCdDrives() and as the converter's
    // adapter id.
    const int drive = SysCdAddDiscImage(WriteDiscImage(folder, lengths));
    std::vector<SSysCdTrack> toc;
    std::string error;
    ASSERT_TRUE(SysCdReadToc(SysCdDrives()[static_cast<size_t>(drive)], &toc, &error)) << error;
    ASSERT_EQ(toc.size(), 3u);
    EXPECT_TRUE(toc[0].isAudio);
    EXPECT_TRUE(toc[1].isAudio);
    EXPECT_FALSE(toc[2].isAudio);
    // The sheet holds start positions, so a length follows from the next start: track 2 runs from
    // sector 150 to the data track at 375, which is 225 sectors.
    EXPECT_EQ(toc[0].sectorCount, 150u);
    EXPECT_EQ(toc[1].sectorCount, 225u);

    // A row ties the container and encoder name given to the converter to the codec name that
    // FFmpeg must report for the result.
    struct SFormat {
        const char* extension;
        ESplitterType type;
        const char* codec;
        const char* ffmpegCodec;
    };
    const SFormat formats[] = {{"wav", kSplitterWav, "PCM", "pcm_s16le"},
                               {"mp3", kSplitterMpeg1, "MPEG Layer-3", "mp3"},
                               {"ogg", kSplitterOgg, "Vorbis Encoder", "vorbis"}};
    for (const SFormat& format : formats) {
        // The converter counts tracks from zero and the file names from one, so track 0 becomes
        // Track01. The single character for the digit works up to nine tracks.
        for (unsigned char track = 0; track < 2; ++track) {
            // The names the CD batch gives its tracks.
            const std::string name =
                std::string("Track0") + char('1' + track) + "." + format.extension;
            SCOPED_TRACE(name);
            CAudioCdConverterAdministrator converter;
            converter.SetAdapterId(static_cast<unsigned char>(drive));
            converter.SetScsiId(0);
            converter.SetTrackNumber(track);
            // Sectors become seconds: 150 / 75.0 is 2.0 and 225 / 75.0 is 3.0.
            converter.SetInputDuration(lengths[track] / 75.0);
            converter.SetSplitterType(format.type);
            converter.SetAudioCodecDisplayName(format.codec);
            converter.SetSampleRate(44100);
            converter.SetChannelCount(2);
            converter.SetBitsPerSample(16);
            const std::string output = folder + "/" + name;
            converter.SetFilePath(output.c_str());
            // The progress text holds the file name without its folder, and it is ready as soon as
            // the path is set, before the run.
            EXPECT_EQ(std::string("Converting to ") + name, converter.GetText());
            ASSERT_EQ(msgGraphComplete, Run(converter)) << converter.GetFailureText();
            EXPECT_EQ(converter.GetFailureText(), "");
            const auto facts = av::ReadMediaFacts(output);
            ASSERT_TRUE(facts.has_value());
            EXPECT_EQ(facts->audioCodec, format.ffmpegCodec);
            EXPECT_EQ(facts->sampleRate, 44100);
            EXPECT_EQ(facts->channels, 2);
            // The tolerance leaves room for encoders that write whole frames: an MP3 frame of 1152
            // samples lasts about 26 ms at 44100 Hz.
            EXPECT_NEAR(facts->durationSeconds, lengths[track] / 75.0, 0.1);
        }
    }
}

TEST_F(TaskRunTest, ATrackThatCannotBeReadFailsWithItsNameAndTheNextStillConverts)
{
    if (!sRegistered)
        GTEST_SKIP() << "the filter modules could not be registered";
    CScopedModalAnswerer answerer([](CModalRequest&, INT_PTR* result) {
        *result = IDCANCEL;
        return true;
    });
    const std::string folder = sFolder + "/damaged";
    ::mkdir(folder.c_str(), 0755);
    // The audio takes 75 + 150 = 225 sectors and 125 of them stay in the BIN: the whole first
    // track and 50 sectors of the second.
    const int drive = SysCdAddDiscImage(WriteDiscImage(folder, {75, 150}, 100));
    // number counts from zero while the failure texts count from one. Number 5 lies beyond the
    // three tracks of the sheet and has to end with the same kind of message as an unreadable
    // track.
    struct STrack {
        unsigned char number;
        LONG end;
        const char* failure;
    };
    // The second track's end is missing, the first whole: each is tried, in order.
    const STrack tracks[] = {{1, msgGraphError, "Track 2 could not be read."},
                             {0, msgGraphComplete, ""},
                             {5, msgGraphError, "Track 6 could not be read."}};
    // The damaged track comes before the whole one, so the second pass shows that a failed run
    // leaves nothing behind that stops the next.
    for (const STrack& t : tracks) {
        SCOPED_TRACE(static_cast<int>(t.number));
        CAudioCdConverterAdministrator converter;
        converter.SetAdapterId(static_cast<unsigned char>(drive));
        converter.SetTrackNumber(t.number);
        converter.SetSplitterType(kSplitterWav);
        converter.SetAudioCodecDisplayName("PCM");
        converter.SetSampleRate(44100);
        converter.SetChannelCount(2);
        const std::string output = folder + "/Track0" + char('1' + t.number) + ".wav";
        converter.SetFilePath(output.c_str());
        // Expectations, not assertions, let the loop go on to the remaining tracks when one of
        // them ends differently.
        EXPECT_EQ(t.end, Run(converter));
        EXPECT_EQ(converter.GetFailureText(), t.failure);
        struct stat info {};
        // The comparison works both ways: the file must exist after a complete run and must be
        // gone after an error.
        EXPECT_EQ(::stat(output.c_str(), &info) == 0, t.end == msgGraphComplete)
            << "an unfinished output is removed";
    }
}

} // namespace
} // namespace graphtest
