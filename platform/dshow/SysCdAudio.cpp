/*
 * Finds CD drives, reads a disc's track table and extracts audio tracks sector by sector. Real
 * drives and added image files form one list, whose position serves as the adapter id, and both
 * are opened through the same libcdio call. A track reader opens the disc, checks the track and
 * then layers the cdda and paranoia handles on top of the disc handle. Each sector read first
 * probes ahead with plain reads, then takes the corrected data from paranoia.
 */
#include "platform/dshow/SysCdAudio.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

std::mutex sImagesLock;
std::vector<std::string> sImages; // guarded by sImagesLock

// Read errors that paranoia reports through its callback, which carries no context: counted for
// the thread that reads.
thread_local int tReadErrors = 0;

// Runs inside the paranoia read, on the calling thread, so the thread-local counter belongs to the
// reader that is waiting for the result.
void CountReadErrors(long, paranoia_cb_mode_t mode)
{
    if (mode == PARANOIA_CB_READERR)
        ++tReadErrors;
}

std::vector<std::string> SystemDrives()
{
    std::vector<std::string> drives;
    char** devices = cdio_get_devices(DRIVER_DEVICE);
    if (devices == nullptr)
        return drives;
    // libcdio ends the list with a null pointer. The names are copied because the list is freed
    // right after.
    for (char** device = devices; *device != nullptr; ++device)
        drives.emplace_back(*device);
    cdio_free_device_list(devices);
    return drives;
}

// Opens drive or image; null when libcdio cannot.
CdIo_t* OpenDisc(const std::string& drive)
{
    // This is a process-wide setting of libcdio that keeps warnings and chatter out of the log.
    cdio_loglevel_default = CDIO_LOG_ERROR;
    // DRIVER_UNKNOWN lets libcdio work out what the path is, so a device and an image file can
    // share this call.
    return cdio_open(drive.c_str(), DRIVER_UNKNOWN);
}

// Fills the list in disc order. One track without a usable start fails the whole table, and the
// list may then hold the tracks read before it.
bool ReadTracks(CdIo_t* cdio, std::vector<SSysCdTrack>* tracks)
{
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
        return false;
    tracks->clear();
    for (track_t i = 0; i < count; ++i) {
        const track_t number = static_cast<track_t>(first + i);
        const lsn_t start = cdio_get_track_lsn(cdio, number);
        const lsn_t last = cdio_get_track_last_lsn(cdio, number);
        if (start == CDIO_INVALID_LSN || start < 0)
            return false;
        SSysCdTrack track;
        // Numbers given out here count from 0, whatever number the disc's first track has: on a
        // disc that starts at track 1, disc track 3 becomes 2.
        track.number = i;
        track.isAudio = cdio_get_track_format(cdio, number) == TRACK_FORMAT_AUDIO;
        track.firstSector = static_cast<uint32_t>(start);
        // A track whose end cannot be told (a damaged image) has no sectors to read.
        if (last != CDIO_INVALID_LSN && last >= start)
            track.sectorCount = static_cast<uint32_t>(last - start + 1);
        // The last sector is included in the count, so a track from sector 0 to 14999 has 15000
        // sectors.
        tracks->push_back(track);
    }
    return true;
}

} // namespace

std::vector<std::string> SysCdDrives()
{
    std::vector<std::string> drives = SystemDrives();
    std::lock_guard<std::mutex> lock(sImagesLock);
    drives.insert(drives.end(), sImages.begin(), sImages.end());
    return drives;
}

// Returns the image's position in the list that SysCdDrives builds, which puts system drives
// first. With two drives, the first image gets 2 and the next 3.
int SysCdAddDiscImage(const std::string& path)
{
    const size_t system = SystemDrives().size();
    std::lock_guard<std::mutex> lock(sImagesLock);
    sImages.push_back(path);
    return static_cast<int>(system + sImages.size() - 1);
}

std::string SysCdDriveAt(unsigned char adapterId, unsigned char scsiId)
{
    // Each drive is presented as an adapter of its own with a single unit 0, so other unit numbers
    // name nothing. An adapter id past the list also gives an empty string.
    if (scsiId != 0)
        return {};
    const std::vector<std::string> drives = SysCdDrives();
    return adapterId < drives.size() ? drives[adapterId] : std::string();
}

bool SysCdReadToc(const std::string& drive, std::vector<SSysCdTrack>* tracks, std::string* error)
{
    CdIo_t* cdio = OpenDisc(drive);
    if (cdio == nullptr) {
        *error = "No disc can be read in " + drive + ".";
        return false;
    }
    const bool read = ReadTracks(cdio, tracks);
    // The disc is closed whether or not the table could be read.
    cdio_destroy(cdio);
    if (!read)
        *error = "The table of contents of the disc in " + drive + " cannot be read.";
    return read;
}

struct CSysCdTrackReader::SHandles {
    CdIo_t* cdio = nullptr;
    cdrom_drive_t* drive = nullptr;
    cdrom_paranoia_t* paranoia = nullptr;

    // Released in the reverse order of opening, as each handle uses the one before it. The drive
    // is closed with the variant that leaves the disc handle alone, so that cdio_destroy frees it
    // exactly once.
    ~SHandles()
    {
        if (paranoia != nullptr)
            cdio_paranoia_free(paranoia);
        if (drive != nullptr)
            cdio_cddap_close_no_free_cdio(drive);
        if (cdio != nullptr)
            cdio_destroy(cdio);
    }
};

// Defined after SHandles, because destroying the handles needs the complete type.
CSysCdTrackReader::~CSysCdTrackReader() = default;

std::unique_ptr<CSysCdTrackReader> CSysCdTrackReader::Open(const std::string& drive,
                                                           int trackNumber, std::string* error)
{
    std::unique_ptr<CSysCdTrackReader> reader(new CSysCdTrackReader);
    reader->mHandles = std::make_unique<SHandles>();
    // The handles belong to the reader from the start, so each early return below frees whatever
    // has been opened so far.
    SHandles& handles = *reader->mHandles;
    handles.cdio = OpenDisc(drive);
    std::vector<SSysCdTrack> tracks;
    if (handles.cdio == nullptr || !ReadTracks(handles.cdio, &tracks)) {
        *error = "No audio CD can be read in " + drive + ".";
        return nullptr;
    }
    // The parameter counts from 0 while the messages count from 1, so a trackNumber of 0 is called
    // track 1.
    if (trackNumber < 0 || trackNumber >= static_cast<int>(tracks.size())) {
        *error = "The disc has no track " + std::to_string(trackNumber + 1) + ".";
        return nullptr;
    }
    reader->mTrack = tracks[static_cast<size_t>(trackNumber)];
    if (!reader->mTrack.isAudio) {
        *error = "Track " + std::to_string(trackNumber + 1) + " holds data, not audio.";
        return nullptr;
    }
    if (reader->mTrack.sectorCount == 0) {
        *error = "The length of track " + std::to_string(trackNumber + 1) + " cannot be read.";
        return nullptr;
    }
    handles.drive = cdio_cddap_identify_cdio(handles.cdio, CDDA_MESSAGE_FORGETIT, nullptr);
    if (handles.drive == nullptr || cdio_cddap_open(handles.drive) != 0) {
        *error = "The audio of the disc in " + drive + " cannot be read.";
        return nullptr;
    }
    handles.paranoia = cdio_paranoia_init(handles.drive);
    if (handles.paranoia == nullptr) {
        *error = "The audio of the disc in " + drive + " cannot be read.";
        return nullptr;
    }
    // Full correction, but a sector that cannot be read is reported instead of retried forever.
    cdio_paranoia_modeset(handles.paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    // Paranoia counts sectors from the start of the disc, not of the track.
    cdio_paranoia_seek(handles.paranoia, static_cast<int32_t>(reader->mTrack.firstSector),
                       SEEK_SET);
    return reader;
}

// Writes kSysCdSectorBytes bytes to out on success. False means either the end of the track or a
// failure, and readError tells which.
bool CSysCdTrackReader::ReadSector(uint8_t* out, bool* readError)
{
    *readError = false;
    if (mNext >= mTrack.sectorCount)
        return false;
    // Every sector is read once plainly ahead of the correction, which reads ahead itself: one
    // the drive cannot read at all fails the track at once, where the correction would retry it
    // at length.
    const uint32_t reach = std::min<uint32_t>(mTrack.sectorCount, mNext + kProbeAhead);
    // mProbed runs ahead of mNext and stops at the track's end, so most calls have little or
    // nothing to probe. It moves on only after a good read.
    while (mProbed < reach) {
        const uint32_t count = std::min<uint32_t>(kProbeSectors, reach - mProbed);
        mProbe.resize(static_cast<size_t>(count) * kSysCdSectorBytes);
        if (cdio_read_audio_sectors(mHandles->cdio, mProbe.data(),
                                    static_cast<lsn_t>(mTrack.firstSector + mProbed),
                                    count) != DRIVER_OP_SUCCESS) {
            *readError = true;
            return false;
        }
        mProbed += count;
    }
    // The counter is shared by all readers on this thread and keeps its last value, so it is
    // cleared before each read.
    tReadErrors = 0;
    const int16_t* data = cdio_paranoia_read_limited(mHandles->paranoia, CountReadErrors, 3);
    // Data that came back with a read error counted is refused as well, since the sector may have
    // been skipped instead of read.
    if (data == nullptr || tReadErrors > 0) {
        *readError = true;
        return false;
    }
    // The returned buffer belongs to paranoia, hence the copy. mNext advances only after it, so a
    // failed sector is not counted as read.
    std::memcpy(out, data, kSysCdSectorBytes);
    ++mNext;
    return true;
}
