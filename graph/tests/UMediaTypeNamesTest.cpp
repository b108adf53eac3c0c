/*
 * Pins down the tables that translate stored media type codes to display names and back. CodesOf
 * reduces a table to its codes for the order and uniqueness tests, while the other tests call the
 * lookups directly with known codes and names. Together they fix what a change to a table may not
 * disturb: row order, unique codes, exact name matching, and the answers given when nothing
 * matches.
 */
#include "graph/base/UMediaTypeNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Keeps row order and repeated codes, since the callers compare the one and look for the other.
std::vector<LONG> CodesOf(const SMediaTypeTable& table)
{
    std::vector<LONG> codes;
    for (int i = 0; i < table.count; ++i)
        codes.push_back(table.rows[i].code);
    return codes;
}

// The stored codes are a file format: their widths and values must never move.
static_assert(sizeof(ESplitterType) == 4 && sizeof(EVideoType) == 4 && sizeof(EAudioType) == 4 &&
              sizeof(EMuxSupport) == 4);

TEST(UMediaTypeNames, TablesHoldTheirRowsInInsertionOrder)
{
    // The order is not numeric: 14 sits between 3 and 4. Sorting the table would change which row
    // a shared name finds first.
    EXPECT_EQ(CodesOf(UMediaTypeNames::GetSplitterTable()),
              (std::vector<LONG>{1, 2, 3, 14, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(CodesOf(UMediaTypeNames::GetVideoCodecTable()),
              (std::vector<LONG>{14, 4, 5, 6, 7, 8, 15, 16, 9, 1010}));
    EXPECT_EQ(CodesOf(UMediaTypeNames::GetAudioCodecTable()),
              (std::vector<LONG>{2, 16, 9, 10, 11, 12, 13, 14, 4, 15, 7, 1000}));
}

// Only codes have to be unique. Two rows may share a name, so the round trip is checked from code
// to name and not the other way.
TEST(UMediaTypeNames, NoTableMapsOneCodeToTwoNames)
{
    for (const SMediaTypeTable& table :
         {UMediaTypeNames::GetSplitterTable(), UMediaTypeNames::GetVideoCodecTable(),
          UMediaTypeNames::GetAudioCodecTable()}) {
        std::vector<LONG> codes = CodesOf(table);
        // The set drops duplicates, so its size equals the vector's only when no code occurs
        // twice. Codes 1, 2, 2 would give 2 against 3.
        EXPECT_EQ(std::set<LONG>(codes.begin(), codes.end()).size(), codes.size());
        for (int i = 0; i < table.count; ++i) {
            EXPECT_STRNE(table.rows[i].name, "");
            EXPECT_STREQ(UMediaTypeNames::FindName(table, table.rows[i].code), table.rows[i].name);
        }
    }
}

TEST(UMediaTypeNames, SharedSplitterNameResolvesToTheFirstCode)
{
    // Two rows carry this name and the search stops at the earlier one. Going from
    // kSplitterMpeg2Demux to its name and back therefore ends at kSplitterMpeg2, so a name alone
    // cannot restore the demux type.
    EXPECT_EQ(UMediaTypeNames::GetSplitterType("MPEG-2 Video"), kSplitterMpeg2);
    EXPECT_STREQ(UMediaTypeNames::GetSplitterTypeName(kSplitterMpeg2Demux), "MPEG-2 Video");
    EXPECT_EQ(UMediaTypeNames::GetSplitterType("AVI"), kSplitterAvi);
    EXPECT_EQ(UMediaTypeNames::GetSplitterType("WAV Audio"), kSplitterWav);
}

TEST(UMediaTypeNames, MissingCodesAndNamesGiveEmptyAndZero)
{
    // A code without a row gives an empty string and not null, so callers can use the result as
    // text without a check.
    EXPECT_STREQ(UMediaTypeNames::GetSplitterTypeName(kSplitterDetect), "");
    EXPECT_STREQ(UMediaTypeNames::GetSplitterTypeName(kSplitterOgg), ""); // no name row
    EXPECT_STREQ(UMediaTypeNames::GetVideoCodecName(kVideoMpeg2), "");    // decodable only
    EXPECT_STREQ(UMediaTypeNames::GetAudioCodecName(kAudioAc3), "");
    // An unknown name gives the same value as the detect type, so callers cannot tell the two
    // apart. Letter case and a trailing blank are enough to miss.
    EXPECT_EQ(UMediaTypeNames::GetSplitterType("avi"), kSplitterDetect); // case counts
    EXPECT_EQ(UMediaTypeNames::GetSplitterType("AVI "), kSplitterDetect);
    EXPECT_EQ(UMediaTypeNames::GetSplitterType(nullptr), kSplitterDetect);
    EXPECT_EQ(UMediaTypeNames::GetSplitterType(""), kSplitterDetect);
}

TEST(UMediaTypeNames, CodecNamesNameTheCompressorOfTheType)
{
    EXPECT_STREQ(UMediaTypeNames::GetVideoCodecName(kVideoMjpeg), "MJPEG Compressor");
    EXPECT_STREQ(UMediaTypeNames::GetVideoCodecName(kVideoDv), "DV Video Encoder");
    EXPECT_STREQ(UMediaTypeNames::GetAudioCodecName(kAudioPcm), "PCM");
    EXPECT_STREQ(UMediaTypeNames::GetAudioCodecName(kAudioMp3), "MPEG Layer-3");
    EXPECT_STREQ(UMediaTypeNames::GetAudioCodecName(kAudioOggVorbis), "Vorbis Encoder");
    EXPECT_STREQ(UMediaTypeNames::GetAudioCodecName(kAudioWmaV2), "Windows Media Audio V2");
}

// Feeds the lookup three spellings of one name, of which only the stored bytes may match. A change
// of the source file's encoding would break names that were saved earlier.
TEST(UMediaTypeNames, TrademarkSignIsComparedByteForByte)
{
    const SMediaTypeTable video = UMediaTypeNames::GetVideoCodecTable();
    // The sign is one character of the ANSI code page (UTF-8 here): two bytes.
    const std::string stored = UMediaTypeNames::GetVideoCodecName(kVideoIndeo4);
    // Also guards the replacements below: with no sign in the name, find gives npos and replace
    // throws std::out_of_range.
    ASSERT_NE(stored.find("\xC2\xAE"), std::string::npos);
    EXPECT_EQ(UMediaTypeNames::FindCode(video, stored.c_str()), kVideoIndeo4);
    std::string latin1 = stored;
    // Two bytes become one, the sign as Latin-1 writes it. No conversion between encodings is
    // tried, so the code is 0.
    latin1.replace(latin1.find("\xC2\xAE"), 2, "\xAE");
    EXPECT_EQ(UMediaTypeNames::FindCode(video, latin1.c_str()), 0);
    std::string spelled = stored;
    spelled.replace(spelled.find("\xC2\xAE"), 2, "(R)");
    EXPECT_EQ(UMediaTypeNames::FindCode(video, spelled.c_str()), 0);
}

} // namespace
