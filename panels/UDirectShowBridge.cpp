/*
 * Copies settings from the media objects into the graph administrators before a graph is built,
 * and copies what a playback administrator found back into the media objects. The Apply overloads
 * build on each other: those for a batch or an item pass their parts to the overloads for types,
 * codecs, inputs and files. Which overload runs depends on the static types of both arguments, so
 * the casts to base classes decide what is copied. Some setters are reached twice on the way, and
 * there the later call wins, so the order of the calls matters.
 */
#include "panels/UDirectShowBridge.h"

#include "media/CAudioBatch.h"
#include "media/CAudioReader.h"
#include "media/CVideoBatch.h"

void UDirectShowBridge::Apply(const CPersistFile& file, CAudioWriterAdministrator& administrator)
{
    administrator.SetFilePath(file.GetFilePath());
}

// The rate, channel, sample size and bitrate values are passed on even when the codec's keep flag
// is set; the flag travels beside them through SetUseOriginal.
void UDirectShowBridge::Apply(const CAudioCodec& codec, CAudioWriterAdministrator& administrator)
{
    administrator.SetAudioCodecDisplayName(codec.GetDisplayName());
    administrator.SetUseOriginal(codec.GetKeepInfo());
    administrator.SetSampleRate(codec.GetSampleRate());
    administrator.SetChannelCount(codec.GetChannelCount());
    administrator.SetBitsPerSample(codec.GetBitsPerSample());
    administrator.SetAudioBitrate(codec.GetBitrate());
}

void UDirectShowBridge::Apply(const CWmCodec& codec, CAudioWriterAdministrator& administrator)
{
    administrator.SetProfile(codec.GetProfile());
}

void UDirectShowBridge::Apply(const CVideoCodec& codec, CVideoWriterAdministrator& administrator)
{
    administrator.SetVideoCodecDisplayName(codec.GetDisplayName());
}

// Width, height and frame rate are handed over together with the two flags for keeping the input's
// values, so the administrator receives both the choice and the numbers.
void UDirectShowBridge::Apply(const CVideoOutput& output, CVideoWriterAdministrator& administrator)
{
    administrator.SetUseInputSize(output.GetKeepSize());
    administrator.SetWidth(output.GetWidth());
    administrator.SetHeight(output.GetHeight());
    administrator.SetUseInputFrameRate(output.GetKeepFrameRate());
    administrator.SetFrameRate(output.GetFrameRate());
    administrator.SetOutputAspectRatio(output.GetAspectRatio());
    administrator.SetScaling(output.GetScaling());
}

// Both codecs are applied whatever the splitter type is, so the administrator holds the audio
// codec's settings and the Windows Media profile at the same time.
void UDirectShowBridge::Apply(const CAudioType& type, CAudioWriterAdministrator& administrator)
{
    administrator.SetSplitterType(type.GetSplitterType());
    Apply(type.GetAudioCodec(), administrator);
    Apply(type.GetWmCodec(), administrator);
}

void UDirectShowBridge::Apply(const CVideoType& type, CVideoWriterAdministrator& administrator)
{
    // Both arguments are cast to their base classes to reach the CAudioType overload. Without the
    // casts this call would match the function it stands in and recurse without end.
    Apply(static_cast<const CAudioType&>(type),
          static_cast<CAudioWriterAdministrator&>(administrator));
    Apply(type.GetVideoCodec(), administrator);
    Apply(type.GetVideoOutput(), administrator);
}

void UDirectShowBridge::Apply(const CAudioWriter& writer, CAudioWriterAdministrator& administrator)
{
    Apply(writer.GetAudioType(), administrator);
    Apply(writer.GetOutputFile(), administrator);
}

// Differs from the overload above in taking the writer's video type, which brings the video codec
// and the output size and rate along with the sound settings.
void UDirectShowBridge::Apply(const CAudioWriter& writer, CVideoWriterAdministrator& administrator)
{
    Apply(writer.GetVideoType(), administrator);
    Apply(writer.GetOutputFile(), administrator);
}

// Describes the source to the converter: its container, its sound type and its length. The path is
// set separately, by the overloads that take a CAudioReader.
void UDirectShowBridge::Apply(const CAudioInput& input, CAudioConverterAdministrator& administrator)
{
    administrator.SetInputSplitterType(input.GetSplitterType());
    administrator.SetInputAudioType(input.GetAudioInfo().GetAudioType());
    administrator.SetInputDuration(input.GetDuration());
}

void UDirectShowBridge::Apply(const CVideoInput& input, CVideoConverterAdministrator& administrator)
{
    const CVideoInfo& video = input.GetVideoInfo();
    administrator.SetInputSplitterType(input.GetSplitterType());
    administrator.SetInputVideoType(video.GetVideoType());
    administrator.SetInputAudioType(input.GetAudioInfo().GetAudioType());
    administrator.SetInputDuration(input.GetDuration());
    administrator.SetInputAspectRatio(video.GetAspectRatio());
    administrator.SetInputWidth(video.GetWidth());
    administrator.SetInputHeight(video.GetHeight());
    administrator.SetInputFrameRate(video.GetFrameRate());
}

// The item holds a CVideoInput, but it is passed as its CAudioInput base, so no picture values go
// to the audio converter.
void UDirectShowBridge::Apply(const CAudioReader& item, CAudioConverterAdministrator& administrator)
{
    administrator.SetInputFile(item.GetInputFile().GetFilePath());
    Apply(static_cast<const CAudioInput&>(item.GetVideoInput()), administrator);
}

void UDirectShowBridge::Apply(const CAudioReader& item, CVideoConverterAdministrator& administrator)
{
    administrator.SetInputFile(item.GetInputFile().GetFilePath());
    Apply(item.GetVideoInput(), administrator);
}

void UDirectShowBridge::Apply(const CVideoBatch& batch, CVideoConverterAdministrator& administrator)
{
    // The casts select the overload for a CAudioWriter and a CVideoWriterAdministrator, which
    // applies the video type and the output path. Calling with the uncast arguments would come
    // back to this function.
    Apply(static_cast<const CAudioWriter&>(batch),
          static_cast<CVideoWriterAdministrator&>(administrator));
    // Set here and not with the other output settings, because the CVideoOutput overload works on
    // a CVideoWriterAdministrator and does not pass this flag.
    administrator.SetRegulateTimecode(batch.GetVideoType().GetVideoOutput().GetRegulateTimecode());
}

void UDirectShowBridge::Apply(const CVideoBatch& batch, const CAudioReader& item,
                              CVideoConverterAdministrator& administrator)
{
    Apply(batch, administrator);
    Apply(item, administrator);
    // Has to come last: applying the batch has already set the path to the batch's own output
    // path, and this replaces it with the path for the one item.
    administrator.SetFilePath(GetItemPath(batch, item));
}

// On its own this leaves the administrator with the batch's output path as its file; the overload
// that also takes an item replaces it.
void UDirectShowBridge::Apply(const CAudioBatch& batch, CAudioConverterAdministrator& administrator)
{
    Apply(static_cast<const CAudioWriter&>(batch),
          static_cast<CAudioWriterAdministrator&>(administrator));
}

void UDirectShowBridge::Apply(const CAudioBatch& batch, const CAudioReader& item,
                              CAudioConverterAdministrator& administrator)
{
    Apply(batch, administrator);
    Apply(item, administrator);
    // Replaces the batch path set two calls earlier, as in the video overload, so the order must
    // stay batch, item, path.
    administrator.SetFilePath(GetItemPath(batch, item));
}

// From here the copying mostly runs the other way, from a playback administrator into the media
// objects, so the administrator must already hold its findings when these overloads are called.
void UDirectShowBridge::Apply(const CFilePlaybackAdministrator& administrator, CAudioInfo& info)
{
    info.SetAudioType(administrator.GetAudioType());
    info.SetSampleRate(administrator.GetSampleRate());
    info.SetChannelCount(administrator.GetChannelCount());
    info.SetBitsPerSample(administrator.GetBitsPerSample());
}

void UDirectShowBridge::Apply(const CFilePlaybackAdministrator& administrator, CVideoInfo& info)
{
    info.SetVideoType(administrator.GetVideoType());
    info.SetWidth(administrator.GetWidth());
    info.SetHeight(administrator.GetHeight());
    info.SetFrameRate(administrator.GetFrameRate());
    // Last, so the probed ratio stands over one the size setters derived.
    info.SetAspectRatio(administrator.GetAspectRatio());
}

// The sound details go into the CAudioInfo that the input itself holds, so a reference obtained
// earlier from GetAudioInfo sees the new values.
void UDirectShowBridge::Apply(const CFilePlaybackAdministrator& administrator, CAudioInput& input)
{
    input.SetSplitterType(administrator.GetSplitterType());
    input.SetDuration(administrator.GetDuration());
    Apply(administrator, input.GetAudioInfo());
}

void UDirectShowBridge::Apply(const CFilePlaybackAdministrator& administrator, CVideoInput& input)
{
    // The audio-input values, with the video input's own duration setter and its notice.
    input.SetSplitterType(administrator.GetSplitterType());
    input.SetDuration(administrator.GetDuration());
    Apply(administrator, input.GetAudioInfo());
    Apply(administrator, input.GetVideoInfo());
}

// Copies the administrator's path into the item as well as its findings, so the path and the
// stream details in the item come from the same administrator.
void UDirectShowBridge::Apply(const CFilePlaybackAdministrator& administrator, CAudioReader& item)
{
    item.GetInputFile().SetFilePath(administrator.GetFilePath());
    Apply(administrator, item.GetVideoInput());
}

// Hands the item's path and stored stream types to a playback administrator. Size, frame rate and
// duration are not passed.
void UDirectShowBridge::Apply(const CAudioReader& item, CFilePlaybackAdministrator& administrator,
                              bool audioOnly)
{
    const CVideoInput& input = item.GetVideoInput();
    administrator.SetFilePath(item.GetInputFile().GetFilePath());
    administrator.SetSplitterType(input.GetSplitterType());
    // With audioOnly the picture is declared absent whatever the item's video info says, while the
    // sound type is still taken from the item.
    administrator.SetVideoType(audioOnly ? kVideoNone : input.GetVideoInfo().GetVideoType());
    administrator.SetAudioType(input.GetAudioInfo().GetAudioType());
}

// Joins the two paths as plain text and adds no separator, so the batch's path has to end with one
// when it names a folder: "Out\" and "clip.avi" give "Out\clip.avi". With an empty batch path the
// result is the item's path alone.
CString UDirectShowBridge::GetItemPath(const CAudioWriter& batch, const CAudioReader& item)
{
    CString path = batch.GetOutputFile().GetFilePath();
    path += item.GetOutputFile().GetFilePath();
    return path;
}
