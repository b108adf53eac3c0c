#pragma once
// UDirectShowBridge: the one place where the data model and the graph engine meet. Settings of
// the data model go onto an administrator before its graph is built; what a playback
// administrator found when it opened a file goes back into the data model. Each overload
// copies a fixed list of values in a fixed order and the larger ones call the smaller ones.
// Stateless; every argument is borrowed for the call. The data-model side keeps the thread
// rules of its objects: an item that belongs to no batch yet may be filled on a checker's
// worker thread, everything else on the user-interface thread.
#include "graph/admin/CConverterAdministrators.h"
#include "graph/admin/CFilePlaybackAdministrator.h"
#include "graph/admin/CWriterAdministrators.h"

class CAudioBatch;
class CAudioCaptureSetting2;
class CAudioCdBatch;
class CAudioCdConverterAdministrator;
class CAudioCdPlaybackAdministrator;
class CAudioCdReader;
class CAudioCdTrack;
class CAudioRecordingAdministrator;
class CAudioSource;
class CConvertVideo;
class CScreenCaptureAdministrator;
class CScreenInput;
class CScreenRecorderSetting;
class CSlideShow;
class CSlideShowPlaybackAdministrator;
class CSlideShowVideoWriterAdministrator;
class CAudioCodec;
class CAudioInfo;
class CAudioInput;
class CAudioReader;
class CAudioType;
class CAudioWriter;
class CPersistFile;
class CVideoBatch;
class CVideoCodec;
class CVideoInfo;
class CVideoInput;
class CVideoOutput;
class CVideoType;
class CWmCodec;

class UDirectShowBridge {
public:
    UDirectShowBridge() = delete;

    // Settings onto administrators.
    static void Apply(const CPersistFile& file, CAudioWriterAdministrator& administrator);
    static void Apply(const CAudioCodec& codec, CAudioWriterAdministrator& administrator);
    static void Apply(const CWmCodec& codec, CAudioWriterAdministrator& administrator);
    static void Apply(const CVideoCodec& codec, CVideoWriterAdministrator& administrator);
    static void Apply(const CVideoOutput& output, CVideoWriterAdministrator& administrator);
    static void Apply(const CAudioType& type, CAudioWriterAdministrator& administrator);
    static void Apply(const CVideoType& type, CVideoWriterAdministrator& administrator);
    static void Apply(const CAudioWriter& writer, CAudioWriterAdministrator& administrator);
    static void Apply(const CAudioWriter& writer, CVideoWriterAdministrator& administrator);
    static void Apply(const CAudioInput& input, CAudioConverterAdministrator& administrator);
    static void Apply(const CVideoInput& input, CVideoConverterAdministrator& administrator);
    static void Apply(const CAudioReader& item, CAudioConverterAdministrator& administrator);
    static void Apply(const CAudioReader& item, CVideoConverterAdministrator& administrator);
    static void Apply(const CVideoBatch& batch, CVideoConverterAdministrator& administrator);
    // The batch's settings, the item's input, then the full output path (the batch's folder
    // followed by the item's output name), which replaces the folder set before.
    static void Apply(const CVideoBatch& batch, const CAudioReader& item,
                      CVideoConverterAdministrator& administrator);
    static void Apply(const CAudioBatch& batch, CAudioConverterAdministrator& administrator);
    static void Apply(const CAudioBatch& batch, const CAudioReader& item,
                      CAudioConverterAdministrator& administrator);

    // Single-file conversion and recording tasks (UDirectShowBridgeTasks.cpp).
    static void Apply(const CConvertVideo& task, CVideoConverterAdministrator& administrator);
    static void Apply(const CAudioSource& source, CAudioRecordingAdministrator& administrator);
    static void Apply(const CAudioCaptureSetting2& setting,
                      CAudioRecordingAdministrator& administrator);
    static void Apply(const CScreenInput& input, CScreenCaptureAdministrator& administrator);
    static void Apply(const CAudioSource& source, CScreenCaptureAdministrator& administrator);
    // The screen part, the sound source, the output, the video compressor's block size, and the
    // picture rate that the screen source sets.
    static void Apply(const CScreenRecorderSetting& setting,
                      CScreenCaptureAdministrator& administrator);

    // Audio CD tracks (UDirectShowBridgeCd.cpp).
    static void Apply(const CAudioCdBatch& batch, CAudioCdConverterAdministrator& administrator);
    static void Apply(unsigned char adapterId, unsigned char scsiId,
                      CAudioCdConverterAdministrator& administrator);
    static void Apply(const CAudioCdTrack& track, CAudioCdConverterAdministrator& administrator);
    static void Apply(const CAudioCdReader& reader, CAudioCdConverterAdministrator& administrator);
    // The batch's output, the track, then the full output path (the batch's folder followed
    // directly by the track's output name).
    static void Apply(const CAudioCdBatch& batch, const CAudioCdReader& reader,
                      CAudioCdConverterAdministrator& administrator);
    // A track set up for playback.
    static void Apply(CAudioCdPlaybackAdministrator& administrator, const CAudioCdReader& reader);

    // Slide shows (UDirectShowBridgeSlides.cpp): the slide size (for the writer, the output's
    // for an AVI output, else 640 x 480), the slides in order and the audio file; the writer also
    // takes the longer of the slides' and the audio's length, then the output settings.
    static void Apply(const CSlideShow& show, CSlideShowPlaybackAdministrator& administrator);
    static void Apply(const CSlideShow& show, CSlideShowVideoWriterAdministrator& administrator);

    // What a playback administrator found, after its Create succeeded, into the data model.
    static void Apply(const CFilePlaybackAdministrator& administrator, CAudioInfo& info);
    static void Apply(const CFilePlaybackAdministrator& administrator, CVideoInfo& info);
    static void Apply(const CFilePlaybackAdministrator& administrator, CAudioInput& input);
    static void Apply(const CFilePlaybackAdministrator& administrator, CVideoInput& input);
    static void Apply(const CFilePlaybackAdministrator& administrator, CAudioReader& item);

    // An item set up for playback; audioOnly plays its sound alone.
    static void Apply(const CAudioReader& item, CFilePlaybackAdministrator& administrator,
                      bool audioOnly);

    // The batch's output folder followed directly by the item's output name.
    static CString GetItemPath(const CAudioWriter& batch, const CAudioReader& item);
};
