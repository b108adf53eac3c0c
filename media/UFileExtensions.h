#pragma once
// UFileExtensions: the output file extension (without the dot) for a container type, in its
// video form (video outputs) and its audio form (audio outputs); "err" for a container that
// the form cannot write. Static data; any thread.
#include "graph/base/EMediaTypes.h"

class UFileExtensions {
public:
    virtual ~UFileExtensions() = default;

    // The extension given when there is no container type to ask.
    static constexpr const char* kUnknown = "err";

    static const char* GetVideoExtension(ESplitterType type);
    static const char* GetAudioExtension(ESplitterType type);
};
