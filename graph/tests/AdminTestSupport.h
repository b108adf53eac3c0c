#pragma once
// What the administrator and loop tests share: an input chain of the test source and an in-place
// filter, an output chain of the counting sink, and an administrator that builds its graph from
// them and runs it unpaced, counting its prompts. The source's frame count and failure are taken
// from graphtest::Settings() when the chain is created. Test thread only.
#include "graph/admin/CDirectShowAdministrator.h"
#include "graph/input/CInputFilters.h"
#include "graph/output/COutputFilters.h"
#include "testsupport/graph/GraphTestFilters.h"

namespace graphtest {

class CTestInputFilters : public CInputFilters {
public:
    explicit CTestInputFilters(CDirectShowGraph* graph);
    virtual ~CTestInputFilters();
    bool Create() override;
    void Release() override;
    void Disconnect() override;
    CFilterPin* GetVideoOutPin() override;

private:
    CTestSourceFilter mSource;
    CTestInPlaceFilter mInPlace;
};

class CTestOutputFilters : public COutputFilters {
public:
    explicit CTestOutputFilters(CDirectShowGraph* graph);
    virtual ~CTestOutputFilters();
    bool AllocateFilters() override;
    bool CreateFilters() override;
    void Release() override;
    bool Connect(CFilterPin* videoPin, CFilterPin* audioPin) override;
    void Disconnect() override;

private:
    CTestSinkFilter* mSink = nullptr; // owned
};

class CTestAdministrator : public CDirectShowAdministrator {
public:
    CTestAdministrator() = default;
    virtual ~CTestAdministrator() { CDirectShowAdministrator::Release(); }

    bool CreateInputFilters() override;
    bool CreateOutputFilters() override;
    // Unpaced, as a conversion runs.
    bool Play() override;
    void PromptConnectFailure() override { ++connectPrompts; }
    void PromptPlayFailure() override { ++playPrompts; }

    bool makeInput = true;  // false: no input chain (Create fails)
    bool makeOutput = true; // false: no output chain (Create fails)
    int connectPrompts = 0;
    int playPrompts = 0;
};

} // namespace graphtest
