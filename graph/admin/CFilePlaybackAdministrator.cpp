/*
 * Plays a media file by finding a splitter that can open it and joining the resulting input chain
 * to renderers. When no splitter type is set, the path's extension picks an ordered list of
 * candidates, and each is built and tested in turn until one opens the file. The winning type, the
 * stream types and the presence of video and audio are then kept in fields, while sizes, rates and
 * duration are read from the live chain or graph. The adjusted variant changes only the output
 * side, rendering at a fixed preview width with a height worked out from the output aspect ratio.
 */
#include "graph/admin/CFilePlaybackAdministrator.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "graph/admin/CRendererFilters.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/base/CFilterPin.h"
#include "graph/input/UFiltersUtils.h"

namespace {

struct SExtensionRow {
    // Ends with a null pointer, which is what stops the search in FillSplitterTypes; the names
    // must be lower case, as the extension is lowered before the comparison.
    const char* const* extensions;
    // In the order they are tried, the likeliest first.
    std::initializer_list<ESplitterType> types;
};

const char* const kSoundExtensions[] = {"wav", "aif", "aiff", "aifc", "au", "snd", nullptr};
const char* const kWindowsMediaExtensions[] = {"wmv", "wma", "asf", nullptr};
const char* const kAviExtensions[] = {"avi", "ivf", "divx", "xvid", nullptr};
const char* const kMpegExtensions[] = {"mpg", "mpeg", "mp3",  "mp2", "m1v",  "m2v",
                                       "mpa", "mpe",  "mpv2", "m3u", nullptr};
const char* const kQuickTimeExtensions[] = {"qt",  "mov", "mp4", "3gp",  "3g2", "amc",
                                            "amr", "dv",  "swf", "flc",  "fli", "midi",
                                            "sd2", "sdp", "vr",  nullptr};
const char* const kOggExtensions[] = {"ogg", nullptr};
const char* const kAc3Extensions[] = {"ac3", nullptr};

// A row does not restrict a file to its own format: the remaining types follow as fallbacks, so a
// file with a misleading extension can still open. kSplitterOgg stands in the ogg row alone, so
// detection tries it for that extension only.
const SExtensionRow kExtensionRows[] = {
    {kSoundExtensions,
     {kSplitterWav, kSplitterWindowsMedia, kSplitterWindowsMediaIcm, kSplitterQuickTime,
      kSplitterMpeg1, kSplitterMpeg2Demux, kSplitterMpeg2, kSplitterAvi, kSplitterAc3}},
    {kWindowsMediaExtensions,
     {kSplitterWindowsMedia, kSplitterWindowsMediaIcm, kSplitterMpeg1, kSplitterMpeg2Demux,
      kSplitterMpeg2, kSplitterWav, kSplitterQuickTime, kSplitterAvi, kSplitterAc3}},
    {kAviExtensions,
     {kSplitterAvi, kSplitterWindowsMedia, kSplitterWindowsMediaIcm, kSplitterMpeg1,
      kSplitterMpeg2Demux, kSplitterMpeg2, kSplitterWav, kSplitterQuickTime, kSplitterAc3}},
    {kMpegExtensions,
     {kSplitterMpeg1, kSplitterMpeg2Demux, kSplitterMpeg2, kSplitterWindowsMedia,
      kSplitterWindowsMediaIcm, kSplitterWav, kSplitterQuickTime, kSplitterAvi, kSplitterAc3}},
    {kQuickTimeExtensions,
     {kSplitterQuickTime, kSplitterWindowsMedia, kSplitterWindowsMediaIcm, kSplitterMpeg1,
      kSplitterMpeg2Demux, kSplitterMpeg2, kSplitterWav, kSplitterAvi, kSplitterAc3}},
    {kOggExtensions,
     {kSplitterOgg, kSplitterWav, kSplitterQuickTime, kSplitterWindowsMedia,
      kSplitterWindowsMediaIcm, kSplitterMpeg1, kSplitterMpeg2Demux, kSplitterMpeg2, kSplitterAvi,
      kSplitterAc3}},
    {kAc3Extensions,
     {kSplitterAc3, kSplitterWav, kSplitterQuickTime, kSplitterWindowsMedia,
      kSplitterWindowsMediaIcm, kSplitterMpeg1, kSplitterMpeg2Demux, kSplitterMpeg2, kSplitterAvi}},
};

// Used for a path without an extension or with one that no row lists.
const std::initializer_list<ESplitterType> kOtherTypes = {
    kSplitterWindowsMedia, kSplitterWindowsMediaIcm,
    kSplitterMpeg1,        kSplitterMpeg2Demux,
    kSplitterMpeg2,        kSplitterWav,
    kSplitterQuickTime,    kSplitterAvi,
    kSplitterAc3};

// The text after the last dot of the last path element; empty when there is none.
std::string ExtensionOf(const char* path)
{
    const std::string text = path != nullptr ? path : "";
    const size_t dot = text.rfind('.');
    const size_t slash = text.find_last_of("\\/");
    // A dot before the last separator belongs to a folder: "a.b\clip" has its dot at 1 and its
    // slash at 3, so the result is empty, while "clip.tar.gz" gives "gz".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    return text.substr(dot + 1);
}

// A pin with a runtime pin behind it; null otherwise.
CFilterPin* LivePin(CFilterPin* pin)
{
    return pin != nullptr && pin->GetPin() != nullptr ? pin : nullptr;
}

} // namespace

// ---- CFilePlaybackAdministrator

CFilePlaybackAdministrator::CFilePlaybackAdministrator() = default;

// Released here while virtual calls still reach this class's versions; the Release in the base
// destructor then finds null pointers and does nothing.
CFilePlaybackAdministrator::~CFilePlaybackAdministrator() { CDirectShowAdministrator::Release(); }

CFileInputFilters* CFilePlaybackAdministrator::FileInput() const
{
    // The cast is unchecked and relies on mInputFilters holding a file chain, the kind
    // CreateFileInput stores. Null stays null, which the callers test for.
    return static_cast<CFileInputFilters*>(mInputFilters);
}

CString CFilePlaybackAdministrator::GetFileExtension() const
{
    return CString(ExtensionOf(mFilePath).c_str());
}

// Appends to the list without clearing it. "CLIP.WAV" is lowered to "wav", matches the first row
// and adds nine types starting with kSplitterWav.
void CFilePlaybackAdministrator::FillSplitterTypes(const char* path, CPointerList& types)
{
    std::string extension = ExtensionOf(path);
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::initializer_list<ESplitterType> chosen = kOtherTypes;
    bool found = false;
    for (const SExtensionRow& row : kExtensionRows) {
        for (const char* const* name = row.extensions; *name != nullptr && !found; ++name)
            found = extension == *name;
        if (found) {
            // Copying an initializer_list copies no elements; the arrays behind the tables have
            // static lifetime, so the view stays valid.
            chosen = row.types;
            break;
        }
    }
    // The enum value itself travels as the pointer, so nothing is allocated and CreateFileInput
    // casts it straight back.
    for (ESplitterType type : chosen)
        types.Add(reinterpret_cast<const void*>(static_cast<intptr_t>(type)));
}

bool CFilePlaybackAdministrator::TestFileInputFilters()
{
    CFileInputFilters* chain = FileInput();
    if (chain == nullptr)
        return false;
    // The wishes and the path have to be in place before Create, which opens the file with them.
    chain->SetWantVideo(mWantVideo);
    chain->SetWantAudio(mWantAudio);
    chain->SetFilePath(mFilePath);
    if (!chain->Create()) {
        // Leaves mInputFilters null, so a failed candidate does not linger on the graph when the
        // next type is tried.
        ReleaseInputFilters();
        return false;
    }
    mVideoType = chain->GetVideoType();
    mAudioType = chain->GetAudioType();
    return true;
}

bool CFilePlaybackAdministrator::CreateFileInput(ESplitterType type)
{
    ReleaseInputFilters();
    mInputFilters = UFiltersUtils::CreateFileInputFilters(mGraph, type);
    return TestFileInputFilters();
}

bool CFilePlaybackAdministrator::CreateFileInput(CPointerList& types)
{
    for (int i = 0; i < types.GetItemCount(); ++i) {
        const auto type = static_cast<ESplitterType>(reinterpret_cast<intptr_t>(types.GetAt(i)));
        if (CreateFileInput(type)) {
            // Remembered, so a later CreateInputFilters goes straight to this type unless the
            // field is set back to kSplitterDetect.
            mSplitterType = type;
            return true;
        }
    }
    return false;
}

bool CFilePlaybackAdministrator::CreateBestFitFileInput()
{
    CPointerList types;
    FillSplitterTypes(mFilePath, types);
    return CreateFileInput(types);
}

bool CFilePlaybackAdministrator::CreateInputFilters()
{
    if (mFilePath.IsEmpty())
        return false;
    const bool created = mSplitterType != kSplitterDetect ? CreateFileInput(mSplitterType)
                                                          : CreateBestFitFileInput();
    if (!created)
        return false;
    CFileInputFilters* chain = FileInput();
    // A stream counts only when the chain reports a type and its pin has a runtime pin behind it;
    // a type with a dead pin gives false.
    mHasVideo = chain->GetVideoType() != kVideoNone && LivePin(chain->GetVideoOutPin()) != nullptr;
    mHasAudio = chain->GetAudioType() != kAudioNone && LivePin(chain->GetAudioOutPin()) != nullptr;
    return true;
}

bool CFilePlaybackAdministrator::CreateOutputFilters()
{
    // Stored before Create runs, so a chain whose Create fails is still released by the
    // administrator's Release.
    mOutputFilters = new CRendererFilters(mGraph);
    return mOutputFilters->Create();
}

bool CFilePlaybackAdministrator::ConnectFilters()
{
    if (mInputFilters == nullptr || mOutputFilters == nullptr) {
        DisconnectFilters();
        return false;
    }
    // An unwanted stream is passed as null even when the chain offers a pin, so the renderers are
    // not given it.
    CFilterPin* video = mWantVideo ? mInputFilters->GetVideoOutPin() : nullptr;
    CFilterPin* audio = mWantAudio ? mInputFilters->GetAudioOutPin() : nullptr;
    if (!mOutputFilters->Connect(video, audio)) {
        PromptConnectFailure();
        DisconnectFilters();
        return false;
    }
    return true;
}

// Like the stream getters below, this asks the chain on each call, so the value falls to 0 once
// the chain is released.
unsigned short CFilePlaybackAdministrator::GetWidth() const
{
    return FileInput() != nullptr ? FileInput()->GetWidth() : 0;
}

unsigned short CFilePlaybackAdministrator::GetHeight() const
{
    return FileInput() != nullptr ? FileInput()->GetHeight() : 0;
}

double CFilePlaybackAdministrator::GetFrameRate() const
{
    return FileInput() != nullptr ? FileInput()->GetFrameRate() : 0;
}

double CFilePlaybackAdministrator::GetAspectRatio() const
{
    return FileInput() != nullptr ? FileInput()->GetAspectRatio() : 0;
}

ULONG CFilePlaybackAdministrator::GetSampleRate() const
{
    return FileInput() != nullptr ? FileInput()->GetSampleRate() : 0;
}

unsigned short CFilePlaybackAdministrator::GetChannelCount() const
{
    return FileInput() != nullptr ? FileInput()->GetChannelCount() : 0;
}

unsigned short CFilePlaybackAdministrator::GetBitsPerSample() const
{
    return FileInput() != nullptr ? FileInput()->GetBitsPerSample() : 0;
}

double CFilePlaybackAdministrator::GetDuration() const
{
    double seconds = 0;
    if (mGraph == nullptr || !mGraph->GetDuration(seconds))
        return 0;
    return seconds;
}

// ---- CFileAdjustedPlaybackAdministrator

CFileAdjustedPlaybackAdministrator::CFileAdjustedPlaybackAdministrator() = default;

CFileAdjustedPlaybackAdministrator::~CFileAdjustedPlaybackAdministrator() = default;

unsigned short CFileAdjustedPlaybackAdministrator::PreviewHeight(double outputAspectRatio)
{
    if (outputAspectRatio == 0)
        return 480;
    // A ratio of 0 has returned above, so there is no division by zero. Adding 0.5 before the cast
    // rounds to the nearest line: 359.6 becomes 360.1 and is cut to 360.
    return static_cast<unsigned short>(kPreviewWidth / outputAspectRatio + 0.5);
}

bool CFileAdjustedPlaybackAdministrator::CreateOutputFilters()
{
    // Held in a typed local because the size, ratio and scaling setters are called on the adjusted
    // chain's own type, before Create; the member takes ownership afterwards.
    auto* chain = new CAdjustedRendererFilters(mGraph);
    chain->SetWidth(kPreviewWidth);
    chain->SetHeight(PreviewHeight(mOutputAspectRatio));
    chain->SetInputAspectRatio(mInputAspectRatio);
    chain->SetOutputAspectRatio(mOutputAspectRatio);
    chain->SetScaling(mScaling);
    mOutputFilters = chain;
    return mOutputFilters->Create();
}
