#pragma once
// CAviInputFilters: the AVI file chain: the file source, the AVI splitter and, for a DV AVI
// file whose video and audio are interleaved in one stream, a "DV Splitter" on the stream pin;
// video decoders tried in an order chosen by the stream's FOURCC. One thread at a time.
#include <initializer_list>

#include "graph/input/CFileInputFilters.h"

class CAviInputFilters : public CFileInputFilters {
public:
    explicit CAviInputFilters(CDirectShowGraph* graph);
    virtual ~CAviInputFilters();
    bool AllocateFilters() override;
    CFilterPin* GetSplitterVideoPin() override;
    CFilterPin* GetSplitterAudioPin() override;
    void FillVideoDecoders(CPointerList& list, const GUID& majortype, const GUID& subtype,
                           const GUID& formattype) override;
    void FillAudioDecoders(CPointerList& list, const GUID& majortype, const GUID& subtype,
                           const GUID& formattype) override;

protected:
    // Makes the DV splitter on the stream pin when there is none and the pin exists; whether a
    // second splitter exists afterwards.
    bool EnsureDvSplitter();
};

// Appends each type of types to list, in order (types stored as pointers).
void AppendTypes(CPointerList& list, std::initializer_list<int> types);
