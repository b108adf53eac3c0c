#pragma once
// UFiltersUtils: the input chain factory: the file chain for a container type, and that chain
// tried on a file. Every chain returned is new and the caller's. No state; the thread that
// builds the graph.
#include "graph/input/CFileInputFilters.h"

class UFiltersUtils {
public:
    virtual ~UFiltersUtils() = default;
    // graph: borrowed. Null for a type without a chain (0 among them). Nothing is created yet.
    static CFileInputFilters* CreateFileInputFilters(CDirectShowGraph* graph, ESplitterType type);
    // Configures chain for the file and creates it; on failure releases and deletes it (takes
    // ownership then; the caller's pointer must not be used again). False for a null chain.
    static bool TestRun(CFileInputFilters* chain, const char* path, EVideoType videoType,
                        EAudioType audioType);
    // The chain for the type, created on the file; null when there is none or it fails.
    static CFileInputFilters* TestFileInputFilters(CDirectShowGraph* graph, const char* path,
                                                   ESplitterType type, EVideoType videoType,
                                                   EAudioType audioType);
};
