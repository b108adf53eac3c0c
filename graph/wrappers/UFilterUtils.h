#pragma once
// UFilterUtils: the filter factory. Turns a container, video or audio type code into a new,
// constructed (not created) wrapper of the matching splitter, multiplexer or decoder under
// the name it is added with, and a compressor's friendly name into a compressor wrapper; and
// asks a video compressor for its dialogs. Only alternative 0 of each exists: any other index
// gives null. Every wrapper returned is the caller's, to create, release and delete. No state;
// factories on the thread that builds the graph, dialogs on the user-interface thread.
#include "graph/wrappers/CAudioDecoderFilter.h"
#include "graph/wrappers/CCompressorFilters.h"
#include "graph/wrappers/CMultiplexerFilter.h"
#include "graph/wrappers/CSplitterFilter.h"
#include "graph/wrappers/CVideoDecoderFilter.h"
#include "graph/base/EMediaTypes.h"

class UFilterUtils {
public:
    virtual ~UFilterUtils() = default;

    // graph: borrowed, may be null. Null for a type without a wrapper or a non-zero index.
    static CSplitterFilter* CreateSplitter(CDirectShowGraph* graph, ESplitterType type,
                                           unsigned short index);
    static CMultiplexerFilter* CreateMultiplexer(CDirectShowGraph* graph, ESplitterType type,
                                                 unsigned short index);
    static CVideoDecoderFilter* CreateVideoDecoder(CDirectShowGraph* graph, EVideoType type,
                                                   unsigned short index);
    static CAudioDecoderFilter* CreateAudioDecoder(CDirectShowGraph* graph, EAudioType type,
                                                   unsigned short index);
    // A compressor wrapper named name in the graph, finding the compressor of that friendly name.
    static CVideoCompressorFilter* CreateVideoEncoder(CDirectShowGraph* graph, const char* name,
                                                      unsigned short index);
    static CAudioCompressorFilter* CreateAudioEncoder(CDirectShowGraph* graph, const char* name,
                                                      unsigned short index);

    // Each makes the compressor of that friendly name anew outside any graph and lets it go
    // before returning; false, or nothing shown, when it cannot be made.
    static bool HasAboutDialog(const char* name);
    static void PromptVideoAbout(const char* name);
    static bool HasSettingDialog(const char* name);
    static void PromptVideoSetting(const char* name);
    // The alignment of picture width and height the compressor needs, from the system's list of
    // compressors; 1 when the system or the compressor is not known.
    static unsigned short GetVideoEncoderBlockSize(const char* name);
};
