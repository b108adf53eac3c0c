#pragma once
// CDirectShowSystem: the process-wide system object of the graph engine. This is its first
// form, with what the wrappers need of it: the first one constructed becomes sSystem and, at
// the end of its construction, turns creation-error prompting on (CDirectShowFilter::
// sPromptError). The device, compressor and profile lists join this class later. Created and
// deleted on the user-interface thread; callers read sSystem before each use and do nothing
// when it is null.
class CDirectShowSystem {
public:
    CDirectShowSystem();
    CDirectShowSystem(const CDirectShowSystem&) = delete;
    CDirectShowSystem& operator=(const CDirectShowSystem&) = delete;
    // Clears sSystem when it is this object; prompting stays on.
    virtual ~CDirectShowSystem();

    // Borrowed; null before the first system object exists and after it is deleted.
    static CDirectShowSystem* sSystem;
};
