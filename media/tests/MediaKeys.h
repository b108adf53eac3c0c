/*
 * Builds the key sequence that a saved output type, reader or batch is expected to give. The
 * functions read the values from the live object, so what they pin down is the order and kind of
 * the keys. AppendBatch uses the others in turn: header, output type, output file, then the list
 * with its readers. Moving a call inside any of them shifts the number of each key after it.
 */
#pragma once
// The expected numbered keys of the saved forms, built from the save order of each class and
// the values that the objects hold.
#include "media/CMediaBatch.h"
#include "media/CVideoType.h"
#include "media/tests/MediaTestSupport.h"

namespace mediatest {

inline std::string Str(const CString& text) { return static_cast<const char*>(text); }

inline void AppendVideoInfo(CKeys& keys, const CVideoInfo& info)
{
    keys.Header(info)
        .S(info.GetWidth())
        .S(info.GetHeight())
        .D(info.GetAspectRatio())
        .L(info.GetVideoType());
    keys.D(info.GetFrameRate()).D(info.GetOriginalAspectRatio());
}

inline void AppendVideoType(CKeys& keys, const CVideoType& type)
{
    keys.Header(type).L(type.GetSplitterType());
    const CAudioCodec& audio = type.GetAudioCodec();
    keys.Header(audio).L(audio.GetAudioType()).U(audio.GetSampleRate()).S(audio.GetChannelCount());
    keys.S(audio.GetBitsPerSample()).T(Str(audio.GetDisplayName())).T(Str(audio.GetDeviceName()));
    keys.U(audio.GetBitrate()).B(audio.GetAsIs()).B(audio.GetKeepInfo());
    const CWmCodec& wm = type.GetWmCodec();
    keys.Header(wm).S(wm.GetVersion()).T(Str(wm.GetProfile()));
    const CVideoOutput& output = type.GetVideoOutput();
    // The output shares one header with its inherited picture values: keys 24 to 26 are the
    // header, 27 to 32 the inherited values, and its own settings start at 33.
    AppendVideoInfo(keys, output);
    keys.B(output.GetKeepSize())
        .B(output.GetKeepFrameRate())
        .B(output.GetRegulateTimecode())
        .L(output.GetScaling());
    const CVideoCodec& video = type.GetVideoCodec();
    keys.Header(video).T(Str(video.GetDisplayName())).T(Str(video.GetDeviceName()));
    keys.C(video.GetQuality()).B(video.GetAsIs());
}

inline void AppendFile(CKeys& keys, const CPersistFile& file)
{
    keys.Header(file).T(Str(file.GetFilePath()));
}

inline void AppendReader(CKeys& keys, const CAudioReader& item)
{
    // A list item has its type id ahead of its header; the objects embedded in it go without one.
    keys.L(kTypeIdAudioReader).Header(item);
    AppendFile(keys, item.GetInputFile());
    const CVideoInput& input = item.GetVideoInput();
    keys.Header(input).L(input.GetSplitterType()).D(input.GetDuration());
    const CAudioInfo& audio = input.GetAudioInfo();
    keys.Header(audio).L(audio.GetAudioType()).U(audio.GetSampleRate()).S(audio.GetChannelCount());
    keys.S(audio.GetBitsPerSample());
    // The duration is expected twice, after the splitter type and again behind the audio values.
    keys.D(input.GetDuration());
    AppendVideoInfo(keys, input.GetVideoInfo());
    AppendFile(keys, item.GetOutputFile());
}

// files: the batch's item list as saved (its header is that of the list object).
inline void AppendBatch(CKeys& keys, CMediaBatch& batch)
{
    keys.Header(batch);
    AppendVideoType(keys, batch.GetVideoType());
    AppendFile(keys, batch.GetOutputFile());
    keys.Header(*batch.GetFiles()).L(batch.GetFileCount());
    for (int i = 0; i < batch.GetFileCount(); ++i)
        AppendReader(keys, *batch.GetFile(i));
}

} // namespace mediatest
