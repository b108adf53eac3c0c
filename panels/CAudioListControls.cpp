/*
 * Supplies the columns, cell texts, check boxes and playback for two lists, one of audio files and
 * one of the tracks of an audio CD. The column numbers in CreateListHeaders and GetObjectText must
 * agree, as they are the only link between a heading and its text. A CD row listens to its
 * reader's track and output file and tells its parent display when either changes, while a click
 * on a box travels the other way, through CheckObject into the track. Play, Pause and Stop drive
 * mPlayback, which may be null.
 */
#include "panels/CAudioListControls.h"
#include <cstdio>
#include "appkit/CPath.h"
#include "appkit/UFilePrompterTypes.h"
#include "core/UTimecodeUtils.h"
#include "graph/admin/CAudioCdAdministrators.h"
#include "media/CAudioCdBatch.h"
#include "media/CAudioCdReader.h"
#include "media/CAudioReader.h"
#include "panels/UDirectShowBridge.h"
#include "platform/mfc/CWinApp.h"
#include "sysutil/UFileUtils.h"

const char* const CAudioBatchListControl::kRejectedFiles =
    "The following files do not contain recognizable audio:\n";

const char* const CAudioCdBatchListControl::kSelectToPlay = "Please select a track to play.";

// ---- the audio batch ----

CAudioBatchListControl::CAudioBatchListControl() { mChecker.SetWantVideo(false); }

void CAudioBatchListControl::CreateListHeaders()
{
    InsertColumn(0, "Convert from", LVCFMT_LEFT, 160);
    InsertColumn(1, "Convert to", LVCFMT_LEFT, 160);
    InsertColumn(2, "Duration", LVCFMT_LEFT, 80);
    InsertColumn(3, "Sample Rate", LVCFMT_LEFT, 80);
    InsertColumn(4, "Channel", LVCFMT_LEFT, 80);
    InsertColumn(5, "Resolution", LVCFMT_LEFT, 80);
}

CString CAudioBatchListControl::GetObjectText(CPersistObject* object, int column, bool forToolTip)
{
    auto* item = dynamic_cast<CAudioReader*>(object);
    if (item == nullptr)
        return CMediaBatchListControl::GetObjectText(object, column, forToolTip);
    const CVideoInput& input = item->GetVideoInput();
    const CAudioInfo& audio = input.GetAudioInfo();
    char text[64];
    // Only columns 3 to 5 are answered here; the first three, and objects that are not a
    // CAudioReader, go to the base.
    switch (column) {
    case 3:
        std::snprintf(text, sizeof text, "%d", static_cast<int>(audio.GetSampleRate()));
        return text;
    case 4:
        // Counts other than 1 and 2 are shown as a number, so 6 channels appear as "6".
        if (audio.GetChannelCount() == 2)
            return "Stereo";
        if (audio.GetChannelCount() == 1)
            return "Mono";
        std::snprintf(text, sizeof text, "%d", static_cast<int>(audio.GetChannelCount()));
        return text;
    case 5:
        std::snprintf(text, sizeof text, "%d bits", static_cast<int>(audio.GetBitsPerSample()));
        return text;
    default:
        return CMediaBatchListControl::GetObjectText(object, column, forToolTip);
    }
}

void CAudioBatchListControl::FillFilePrompter(CFilePrompter& prompter)
{
    UFilePrompterTypes::FillOpenPrompter(&prompter, 3, 2);
}

void CAudioBatchListControl::InformRejectedFiles(CPointerList& rejected)
{
    ReportRejectedFiles(rejected, kRejectedFiles);
}

// ---- a CD track's row ----

CAudioCdBatchListDisplay::CAudioCdBatchListDisplay(CObjectDisplay* parent)
    : CObjectListDisplay(parent)
{}

// The track and the output file must not keep a listener that no longer exists, so the row signs
// off before it goes.
CAudioCdBatchListDisplay::~CAudioCdBatchListDisplay() { StopListening(); }

void CAudioCdBatchListDisplay::StopListening()
{
    if (mTrack != nullptr)
        mTrack->RemoveListener(this);
    if (mOutputFile != nullptr)
        mOutputFile->RemoveListener(this);
    // Nulling the pointers makes a second call harmless and keeps Respond from matching an object
    // the row no longer follows.
    mTrack = nullptr;
    mOutputFile = nullptr;
}

bool CAudioCdBatchListDisplay::SetObject(CPersistObject* object)
{
    // When the base refuses the object, the row goes on listening to the one it had.
    if (!CObjectListDisplay::SetObject(object))
        return false;
    // Signs off from the old reader first, as the next lines overwrite the only pointers to its
    // parts. An object that is not a CAudioCdReader leaves the row listening to nothing.
    StopListening();
    if (auto* reader = dynamic_cast<CAudioCdReader*>(object)) {
        mTrack = &reader->GetAudioCdTrack();
        mTrack->AddListener(this);
        mOutputFile = &reader->GetOutputFile();
        mOutputFile->AddListener(this);
    }
    return true;
}

bool CAudioCdBatchListDisplay::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1,
                                       LONG_PTR value2)
{
    // The null tests matter when nothing is followed: a message with a null sender would otherwise
    // equal the null pointer and be taken as this row's own.
    const bool ours =
        (what == msgAudioCdTrackCheckedChanged && sender == mTrack && mTrack != nullptr) ||
        (what == msgPersistFilePathChanged && sender == mOutputFile && mOutputFile != nullptr);
    if (ours) {
        if (CObjectDisplay* parent = GetParentDisplay())
            parent->DisplayChanged(this);
        return true;
    }
    return CObjectListDisplay::Respond(what, sender, value1, value2);
}

// ---- the CD batch ----

CAudioCdBatchListControl::CAudioCdBatchListControl() = default;

CAudioCdBatchListControl::~CAudioCdBatchListControl() = default;

CString CAudioCdBatchListControl::FormatTrackName(const CAudioCdTrack& track)
{
    // Track numbers count from 0, so 8 gives "Track 09" and 9 gives "Track 10". A data track with
    // number 1 reads "Track 02(Data)".
    char text[32];
    const int number = track.GetTrackNumber();
    std::snprintf(text, sizeof text, number <= 8 ? "Track 0%d" : "Track %d", number + 1);
    CString name = text;
    if (!track.GetIsAudioTrack())
        name += "(Data)";
    return name;
}

void CAudioCdBatchListControl::CreateListHeaders()
{
    InsertColumn(0, "Track", LVCFMT_LEFT, 160);
    InsertColumn(1, "Convert to", LVCFMT_LEFT, 160);
    InsertColumn(2, "Duration", LVCFMT_LEFT, 80);
}

// The size is that of one image. The resource must hold at least two, since GetObjectImage returns
// 0 or 1.
unsigned CAudioCdBatchListControl::GetImageListResource(int& width, int& height)
{
    width = 16;
    height = 15;
    return 11035;
}

CString CAudioCdBatchListControl::GetObjectText(CPersistObject* object, int column, bool forToolTip)
{
    auto* reader = dynamic_cast<CAudioCdReader*>(object);
    if (reader == nullptr)
        return CObjectListControl::GetObjectText(object, column, forToolTip);
    char text[64];
    switch (column) {
    case 0:
        return FormatTrackName(reader->GetAudioCdTrack());
    case 1:
        return reader->GetOutputFile().GetFileNameOnly();
    case 2:
        UTimecodeUtils::FormatShort(reader->GetAudioCdTrack().GetDuration(), text, sizeof text);
        return text;
    default:
        return CObjectListControl::GetObjectText(object, column, forToolTip);
    }
}

long CAudioCdBatchListControl::GetObjectImage(CPersistObject* object)
{
    auto* reader = dynamic_cast<CAudioCdReader*>(object);
    // Image 1 marks a data track; audio tracks and objects of other types get image 0.
    return reader != nullptr && !reader->GetAudioCdTrack().GetIsAudioTrack() ? 1 : 0;
}

bool CAudioCdBatchListControl::GetObjectChecked(CPersistObject* object)
{
    auto* reader = dynamic_cast<CAudioCdReader*>(object);
    return reader != nullptr && reader->GetAudioCdTrack().GetChecked();
}

bool CAudioCdBatchListControl::CheckObject(CPersistObject* object, bool checked)
{
    auto* reader = dynamic_cast<CAudioCdReader*>(object);
    if (reader == nullptr)
        return false;
    // A box that follows a track already changed is taken as it is: the track holds the value.
    CAudioCdTrack& track = reader->GetAudioCdTrack();
    // An equal value returns true without calling SetChecked, so it does not count as a refusal.
    // Otherwise the result of SetChecked decides.
    return track.GetChecked() == checked || track.SetChecked(checked);
}

CObjectDisplay* CAudioCdBatchListControl::CreateChildDisplay(CPersistObject* item)
{
    return item != nullptr ? new CAudioCdBatchListDisplay(this) : nullptr;
}

CPersistList* CAudioCdBatchListControl::GetList(CPersistObject* object)
{
    auto* batch = dynamic_cast<CAudioCdBatch*>(object);
    return batch != nullptr ? batch->GetTracks() : nullptr;
}

// Starts, resumes or does nothing, depending on the state. When stopped, or without a playback
// object, it takes the selected track and builds the playback anew; when paused, it skips that and
// only calls Play at the end; when already playing, it returns.
void CAudioCdBatchListControl::Play()
{
    if (mPlayback == nullptr || mPlayback->IsStopped()) {
        CAudioCdReader* reader = nullptr;
        // The selection is read only when the list has a window; without one, the user is asked to
        // select a track, as with an empty selection.
        if (GetSafeHwnd() != nullptr) {
            // Only the first selected row is played, even if several are selected.
            POSITION pos = GetFirstSelectedItemPosition();
            CObjectDisplay* display =
                pos != nullptr ? GetListDisplay(GetNextSelectedItem(pos)) : nullptr;
            if (display != nullptr)
                reader = dynamic_cast<CAudioCdReader*>(display->GetObjectA());
        }
        if (reader == nullptr) {
            AfxMessageBox(kSelectToPlay, MB_OK);
            return;
        }
        // Tested after the selection, so the request to select a track appears even without a
        // playback object.
        if (mPlayback == nullptr)
            return;
        // The track's settings must be in place before Create, which builds from them; a failed
        // Create ends here without calling Play.
        UDirectShowBridge::Apply(*mPlayback, *reader);
        if (!mPlayback->Create())
            return;
    } else if (!mPlayback->IsPaused()) {
        return; // playing already
    }
    mPlayback->Play();
}

void CAudioCdBatchListControl::Pause()
{
    if (mPlayback != nullptr)
        mPlayback->Pause();
}

void CAudioCdBatchListControl::Stop()
{
    if (mPlayback == nullptr)
        return;
    // Stops before releasing, so that nothing is still running when Release is called. The next
    // Play then has to go through Create again if IsStopped reports true.
    mPlayback->Stop();
    mPlayback->Release();
}
