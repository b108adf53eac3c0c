#pragma once
// CFileSourceFilter: the source of a file chosen by the graph itself (AddSourceFilter), added
// as "File" by the chains, with the base's "Output" pin. A file no source filter can read
// simply fails Create, without a message. Owns what CInputFilter owns; thread of the graph.
#include <string>

#include "graph/wrappers/CInputFilter.h"

class CFileSourceFilter : public CInputFilter {
public:
    CFileSourceFilter(CDirectShowGraph* graph, const char* name);
    virtual ~CFileSourceFilter();
    // Stores a copy of the path (null: empty); it takes effect at the next Create.
    void SetFilePath(const char* path);
    const char* GetFilePath() const { return mFilePath.c_str(); }
    // False when a filter is held already (that one stays), without graph, or when no source
    // filter takes the file.
    bool Create() override;

protected:
    std::string mFilePath;
};
