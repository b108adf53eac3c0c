#pragma once
// Audio CD access over libcdio: the list of drives, a disc's table of contents and reads of an
// audio track's sectors through cdparanoia's error correction. The drive list holds the
// system's CD drives (/dev/sr* and whatever else libcdio finds), then the disc images (CUE/BIN,
// TOC, NRG) added to it in this process, in that order. A drive is addressed by its place in
// the list, as the host adapter id with SCSI target 0.
// The list may be used from any thread (it takes its own lock); a CSysCdTrackReader belongs to
// one thread at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Bytes of one CD audio sector: 1/75 s of 44.1 kHz 16-bit stereo.
constexpr size_t kSysCdSectorBytes = 2352;
constexpr int kSysCdSectorsPerSecond = 75;

// The drives and added images, in place order.
std::vector<std::string> SysCdDrives();
// Adds a disc image to the drive list; its place. The image is opened only when read.
int SysCdAddDiscImage(const std::string& path);
// The drive at (adapterId, scsiId); empty when there is none.
std::string SysCdDriveAt(unsigned char adapterId, unsigned char scsiId);

struct SSysCdTrack {
    int number = 0;       // 0-based, in disc order
    bool isAudio = false; // false: a data track
    uint32_t firstSector = 0;
    uint32_t sectorCount = 0;
};

// The tracks of the disc in the drive; false with a reason when it cannot be read.
bool SysCdReadToc(const std::string& drive, std::vector<SSysCdTrack>* tracks, std::string* error);

// Reads one audio track from its first sector to its last.
class CSysCdTrackReader {
public:
    ~CSysCdTrackReader();
    // Null with a reason when the drive, its disc or the track cannot be opened, or the track
    // holds data.
    static std::unique_ptr<CSysCdTrackReader> Open(const std::string& drive, int trackNumber,
                                                   std::string* error);
    uint32_t GetSectorCount() const { return mTrack.sectorCount; }
    // The next sector's PCM (little-endian 16-bit stereo) into out (kSysCdSectorBytes). False at
    // the end of the track or, with *readError set, when the drive could not read it even after
    // correction.
    bool ReadSector(uint8_t* out, bool* readError);

private:
    struct SHandles;
    CSysCdTrackReader() = default;

    std::unique_ptr<SHandles> mHandles;
    SSysCdTrack mTrack;
    static constexpr uint32_t kProbeSectors = 25;
    static constexpr uint32_t kProbeAhead = 300; // beyond what the correction reads ahead
    uint32_t mNext = 0;                          // sectors of the track read
    uint32_t mProbed = 0;                        // sectors of the track read plainly
    std::vector<uint8_t> mProbe;                 // the plain read of the current run of sectors
};
