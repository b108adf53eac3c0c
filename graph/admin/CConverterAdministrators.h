#pragma once
// The administrators that convert one media file: CVideoConverterAdministrator into a video file
// (AVI or Windows Media), CAudioConverterAdministrator the sound into an audio file. Each is a
// writer administrator that adds the file input chain of the source's container, runs the graph
// unpaced and is the progress action the progress dialog polls ("Converting a to b", the sink's
// position over the input's duration).
// The input path is opened as given. Create refuses an output that is the input file itself:
// the same text, or another name of the same file (a hard or symbolic link, "..", another
// spelling), found by device and inode. An output whose run started but did not complete (it
// stopped on an error, or was stopped or released before its end) is removed when the graph is
// released, so no unfinished file is left. User-interface thread only.
#include "graph/admin/CWriterAdministrators.h"
#include "sysutil/CWindowsProgressAction.h"

// Whether the two paths name the same file: equal texts, or both exist and are one file.
bool IsSameFile(const char* first, const char* second);

class CAudioConverterAdministrator : public CAudioWriterAdministrator,
                                     public CWindowsProgressAction {
public:
    CAudioConverterAdministrator();
    virtual ~CAudioConverterAdministrator();

    // False when the output is the input file; else the base's Create.
    bool Create() override;
    // Also removes an output left unfinished.
    void Release() override;
    // The audio of the input file only.
    bool CreateInputFilters() override;
    // Progress starts, the reference clock goes off, the graph runs.
    bool Play() override;
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

    char* GetText() override;
    double GetProgress() override;

    void SetInputFile(const char* path) { mInputFile = path != nullptr ? path : ""; }
    void SetInputSplitterType(ESplitterType type) { mInputSplitterType = type; }
    void SetInputVideoType(EVideoType type) { mInputVideoType = type; }
    void SetInputAudioType(EAudioType type) { mInputAudioType = type; }
    void SetInputDuration(double seconds) { mInputDuration = seconds; }
    const CString& GetInputFile() const { return mInputFile; }

protected:
    CString mInputFile;
    ESplitterType mInputSplitterType = kSplitterDetect;
    EVideoType mInputVideoType = kVideoNone;
    EAudioType mInputAudioType = kAudioDetect;
    double mInputDuration = 0;
    bool mRunUnfinished = false; // the output is being written and has not completed
};

class CVideoConverterAdministrator : public CVideoWriterAdministrator,
                                     public CWindowsProgressAction {
public:
    CVideoConverterAdministrator();
    virtual ~CVideoConverterAdministrator();

    bool Create() override;
    void Release() override;
    // Video always; audio unless the input has none.
    bool CreateInputFilters() override;
    // The reference clock goes off, progress starts, the graph runs.
    bool Play() override;
    // The writer's settings, then regulation, the streams the input has and its frame rate when
    // kept.
    void ConfigOutputFilters() override;
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

    char* GetText() override;
    double GetProgress() override;

    // value rounded up to a multiple of block (block 0: value).
    static unsigned short AdjustSize(unsigned short value, unsigned short block);

    void SetInputFile(const char* path) { mInputFile = path != nullptr ? path : ""; }
    void SetInputSplitterType(ESplitterType type) { mInputSplitterType = type; }
    void SetInputVideoType(EVideoType type) { mInputVideoType = type; }
    void SetInputAudioType(EAudioType type) { mInputAudioType = type; }
    void SetInputDuration(double seconds) { mInputDuration = seconds; }
    void SetRegulateTimecode(bool regulate) { mRegulateTimecode = regulate; }
    void SetInputWidth(unsigned short width) { mInputWidth = width; }
    void SetInputHeight(unsigned short height) { mInputHeight = height; }
    void SetInputFrameRate(double framesPerSecond) { mInputFrameRate = framesPerSecond; }
    const CString& GetInputFile() const { return mInputFile; }

protected:
    CString mInputFile;
    ESplitterType mInputSplitterType = kSplitterDetect;
    EVideoType mInputVideoType = kVideoDetect;
    EAudioType mInputAudioType = kAudioDetect;
    double mInputDuration = 0;
    bool mRegulateTimecode = true;
    unsigned short mInputWidth = 0;
    unsigned short mInputHeight = 0;
    double mInputFrameRate = 0;
    bool mRunUnfinished = false; // the output is being written and has not completed
};
