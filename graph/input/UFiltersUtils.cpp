/*
 * Turns a container type into a new input chain and can try that chain on a file.
 * TestFileInputFilters joins the two steps: the factory makes the chain, and TestRun configures
 * and creates it. A chain that fails is destroyed inside TestRun, so the caller receives either a
 * created chain or null.
 */
#include "graph/input/UFiltersUtils.h"

#include "graph/input/CAviInputFilters.h"
#include "graph/input/CFormatInputFilters.h"
#include "graph/input/CWmvHandlerInputFilters.h"

CFileInputFilters* UFiltersUtils::CreateFileInputFilters(CDirectShowGraph* graph,
                                                         ESplitterType type)
{
    switch (type) {
    case kSplitterAvi:
        return new CAviInputFilters(graph);
    case kSplitterMpeg1:
        return new CMpeg1InputFilters(graph);
    case kSplitterMpeg2:
        return new CMpeg2InputFilters(graph);
    case kSplitterWindowsMedia:
        return new CWmvInputFilters(graph);
    case kSplitterWav:
        return new CWavInputFilters(graph);
    case kSplitterQuickTime:
        return new CQuickTimeInputFilters(graph);
    case kSplitterWindowsMediaIcm:
        return new CWmvHandlerInputFilters(graph);
    case kSplitterMpeg2Demux:
        return new CMpeg2DemuxInputFilters(graph);
    case kSplitterOgg:
        return new COggInputFilters(graph);
    case kSplitterAc3:
        return new CAc3InputFilters(graph);
    default:
        return nullptr;
    }
}

bool UFiltersUtils::TestRun(CFileInputFilters* chain, const char* path, EVideoType videoType,
                            EAudioType audioType)
{
    if (chain == nullptr)
        return false;
    // All settings go in before Create, since a chain may read them while it allocates its
    // filters; CWmvHandlerInputFilters passes the path to its source there. A type of none
    // switches that stream off.
    chain->SetWantVideo(videoType != kVideoNone);
    chain->SetWantAudio(audioType != kAudioNone);
    chain->SetVideoType(videoType);
    chain->SetAudioType(audioType);
    chain->SetFilePath(path);
    if (chain->Create())
        return true;
    chain->Release();
    delete chain;
    return false;
}

CFileInputFilters* UFiltersUtils::TestFileInputFilters(CDirectShowGraph* graph, const char* path,
                                                       ESplitterType type, EVideoType videoType,
                                                       EAudioType audioType)
{
    CFileInputFilters* chain = CreateFileInputFilters(graph, type);
    // A null chain from the factory is caught by TestRun, and a failed one is already deleted, so
    // the pointer is returned only on success.
    return TestRun(chain, path, videoType, audioType) ? chain : nullptr;
}
