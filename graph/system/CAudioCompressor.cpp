/*
 * Holds the formats and multiplexer answers of one audio compressor and answers queries over them.
 * The settings sit in one pointer list sorted through CompareSettings, so the queries walk it from
 * the lowest bitrate up. The HasSetting overloads and, through them, HasCompatibleSetting share
 * the AnySetting scan. Settings change hands as bare pointers: those still in the list at
 * destruction are deleted here.
 */
#include "graph/system/CAudioCompressor.h"

#include <cstdint>
#include <cstdlib>

// Set before a setting can be added, since the sorted insertion relies on this comparison.
CAudioCompressor::CAudioCompressor() { mSettings.SetCompareFunction(CompareSettings); }

CAudioCompressor::~CAudioCompressor()
{
    // The list holds untyped pointers, so each setting is deleted through GetSetting's cast before
    // the list drops them.
    for (int index = mSettings.GetItemCount() - 1; index >= 0; --index)
        delete GetSetting(index);
    mSettings.RemoveAll();
}

int CAudioCompressor::CompareSettings(const void* existing, const void* added)
{
    const auto* a = static_cast<const CAudioCompressorSetting*>(existing);
    const auto* b = static_cast<const CAudioCompressorSetting*>(added);
    // The values are compared, not subtracted, because a ULONG difference cannot be negative.
    // Channels and bits take no part, so 0 means an equal place in the order, not the same format.
    if (a->GetBitrate() != b->GetBitrate())
        return a->GetBitrate() < b->GetBitrate() ? -1 : 1;
    if (a->GetSampleRate() != b->GetSampleRate())
        return a->GetSampleRate() < b->GetSampleRate() ? -1 : 1;
    return 0;
}

void CAudioCompressor::SetMuxSupport(EMuxSupport support, ESplitterType type)
{
    switch (type) {
    case kSplitterAvi:
        mAviSupport = support;
        break;
    case kSplitterMpeg1:
        mMp3Support = support;
        break;
    case kSplitterWav:
        mWavSupport = support;
        break;
    case kSplitterOgg:
        mOggSupport = support;
        break;
    default:
        break;
    }
}

EMuxSupport CAudioCompressor::GetMuxSupport(ESplitterType type) const
{
    switch (type) {
    case kSplitterAvi:
        return mAviSupport;
    case kSplitterMpeg1:
        return mMp3Support;
    case kSplitterWav:
        return mWavSupport;
    case kSplitterOgg:
        return mOggSupport;
    default:
        return kMuxNotSupported;
    }
}

void CAudioCompressor::AddSetting(CAudioCompressorSetting* setting)
{
    if (setting != nullptr)
        mSettings.Add(setting);
}

void CAudioCompressor::RemoveSetting(CAudioCompressorSetting* setting)
{
    mSettings.Remove(setting);
}

CAudioCompressorSetting* CAudioCompressor::GetSetting(int index) const
{
    return static_cast<CAudioCompressorSetting*>(mSettings.GetAt(index));
}

template <typename Match>
bool CAudioCompressor::AnySetting(Match match) const
{
    for (int index = 0; index < GetSettingCount(); ++index)
        if (match(*GetSetting(index)))
            return true;
    return false;
}

bool CAudioCompressor::HasSetting(ULONG rate) const
{
    return AnySetting([&](const CAudioCompressorSetting& s) { return s.GetSampleRate() == rate; });
}

bool CAudioCompressor::HasSetting(ULONG rate, unsigned short channels) const
{
    return AnySetting([&](const CAudioCompressorSetting& s) {
        return s.GetSampleRate() == rate && s.GetChannelCount() == channels;
    });
}

bool CAudioCompressor::HasSetting(ULONG rate, unsigned short channels, unsigned short bits) const
{
    return AnySetting([&](const CAudioCompressorSetting& s) {
        return s.GetSampleRate() == rate && s.GetChannelCount() == channels &&
               s.GetBitsPerSample() == bits;
    });
}

bool CAudioCompressor::HasSetting(ULONG rate, unsigned short channels, unsigned short bits,
                                  ULONG bitrate) const
{
    return AnySetting([&](const CAudioCompressorSetting& s) {
        return s.GetSampleRate() == rate && s.GetChannelCount() == channels &&
               s.GetBitsPerSample() == bits && s.GetBitrate() == bitrate;
    });
}

bool CAudioCompressor::CollectSettings(ULONG rate, unsigned short channels, unsigned short bits,
                                       CPointerList& list) const
{
    for (int index = 0; index < GetSettingCount(); ++index) {
        CAudioCompressorSetting* setting = GetSetting(index);
        if (setting->GetSampleRate() == rate && setting->GetChannelCount() == channels &&
            setting->GetBitsPerSample() == bits)
            list.Add(setting);
    }
    return list.GetItemCount() > 0;
}

ULONG CAudioCompressor::GetClosestBirate(ULONG rate, unsigned short channels, unsigned short bits,
                                         ULONG wanted) const
{
    // Distances in 64 bits, so that no pair of bitrates wraps round.
    const auto distance = [wanted](ULONG bitrate) {
        // A wanted 64000 against 128000 gives 64000 here, where a 32-bit unsigned subtraction
        // would give more than four billion.
        return std::llabs(static_cast<int64_t>(wanted) - static_cast<int64_t>(bitrate));
    };
    ULONG result = 0;
    for (int index = 0; index < GetSettingCount(); ++index) {
        const CAudioCompressorSetting* setting = GetSetting(index);
        if (setting->GetSampleRate() != rate || setting->GetChannelCount() != channels ||
            setting->GetBitsPerSample() != bits)
            continue;
        // A result of 0 means that nothing is chosen yet, so the first match is taken whatever its
        // distance. The strict comparison keeps the earlier one on a tie, and the list rises by
        // bitrate: with 96000 and 160000 offered and 128000 wanted, both are 32000 away and 96000
        // stays.
        if (result == 0 || distance(setting->GetBitrate()) < distance(result))
            result = setting->GetBitrate();
    }
    return result;
}

ULONG CAudioCompressor::GetHighestSampleRate() const
{
    ULONG highest = 0;
    for (int index = 0; index < GetSettingCount(); ++index)
        if (GetSetting(index)->GetSampleRate() > highest)
            highest = GetSetting(index)->GetSampleRate();
    return highest;
}

bool CAudioCompressor::HasCompatibleSetting(ULONG step) const
{
    for (ULONG i = 0; i < 12; ++i) {
        // Widened before multiplying, so that 11 times a large step cannot wrap round to a small
        // rate. A step of 11025 tries 0 to 88200 (8 x step) and passes over 99225 and above; a
        // step of 0 tries only 0.
        const uint64_t rate = static_cast<uint64_t>(i) * step;
        if (rate <= 96000 && HasSetting(static_cast<ULONG>(rate)))
            return true;
    }
    return false;
}
