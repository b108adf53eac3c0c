#pragma once
// CDirectShowFilter: wraps one filter of a graph for the rest of the engine. It creates the
// filter (by CLSID with an alternative, as a video or audio compressor found by display name
// through the system device enumerator, or as a DMO inside the DMO wrapper), adds it to its
// graph under its name, removes and releases it again, and reports a failed creation to the
// user when prompting is on. Owns the filter (one reference) and the seeking and pass-time
// interfaces taken from it; the graph is borrowed. Never copied. Used on the thread that owns
// its graph only; nothing is locked.
#include <string>

#include "platform/dshow/CompressionInterfaces.h"
#include "platform/dshow/DShowInterfaces.h"

class CDirectShowGraph;

// The pass-time interface {5C814437-90B8-4B9F-BBD1-FAB2BAD11C38} (IPassTime, declared with the
// platform's filters): its one method writes the seconds the filter has passed.
DEFINE_GUID(kIidPassTime, 0x5C814437, 0x90B8, 0x4B9F, 0xBB, 0xD1, 0xFA, 0xB2, 0xBA, 0xD1, 0x1C,
            0x38);

// The DMO wrapper filter and its initialisation interface.
DEFINE_GUID(kClsidDmoWrapperFilter, 0x94297043, 0xBD82, 0x4DFD, 0xB0, 0xDE, 0x81, 0x77, 0x73, 0x9C,
            0x6D, 0x20);
DEFINE_GUID(kIidDmoWrapperFilter, 0x52D6F586, 0x9F0F, 0x4824, 0x8F, 0xC8, 0xE3, 0x2C, 0xA0, 0x49,
            0x30, 0xC2);
// One declaration of the wrapper's interface on both sides of the COM boundary.
using IDmoWrapperInit = IDMOWrapperFilter;

class CDirectShowFilter {
public:
    // graph: borrowed, may be null (the filter is then created but added to no graph).
    CDirectShowFilter(CDirectShowGraph* graph, const char* name);
    CDirectShowFilter(const CDirectShowFilter&) = delete;
    CDirectShowFilter& operator=(const CDirectShowFilter&) = delete;
    // Releases the filter (this class's Release: subclasses release their pins themselves).
    virtual ~CDirectShowFilter();

    // Creates the filter and adds it to the graph; false (wrapper released, the user told when
    // sPromptError is set) when it cannot be made or a filter is held already.
    virtual bool Create();
    // Drops the seeking and pass-time interfaces, removes the filter from the graph and releases
    // it. Safe to repeat.
    virtual void Release();
    // Tells the user that the filter could not be created, by the component kind.
    virtual void PromptCreateError();

    // Each releases the wrapper first, then stores the value.
    void SetGraph(CDirectShowGraph* graph);
    void SetName(const char* name);
    CDirectShowGraph* GetGraph() const { return mGraph; }
    // The held filter without a reference added; null before Create and after Release.
    IBaseFilter* GetFilter() const { return mFilter; }
    const char* GetName() const { return mName.c_str(); }

    bool CreateVcm();
    bool CreateAcm();
    bool CreateDmo();
    bool CreateFilter();

    // Seeking on the filter itself, in seconds; false without filter or seeking interface.
    bool SetPosition(double seconds);
    bool GetPosition(double& seconds);
    bool GetDuration(double& seconds);
    bool GetPassTime(double& seconds);

    // The message of a failed creation for this wrapper's kind; empty when nothing is shown.
    std::string GetCreateErrorText() const;
    // The text of the button of the DirectX variant, empty otherwise.
    std::string GetCreateErrorButton() const;

    // Whether a display name of a compressor category matches a match text: its first
    // occurrence must follow a backslash or a digit.
    static bool MatchesDisplayName(const std::string& displayName, const std::string& match);

    // When true, a failed Create calls PromptCreateError. The system object sets it at the end
    // of its construction.
    static bool sPromptError;
    // Shows a creation error: text and button text (empty: no button); answers whether the
    // user pressed the button. Until the framework's error dialog is plugged in, null: nothing
    // is shown. Borrowed function; any thread that creates filters may call it.
    using TCreateErrorPrompter = bool (*)(const char* text, const char* button);
    static TCreateErrorPrompter sCreateErrorPrompter;
    // Opens the DirectX download page when the user pressed the button; null: nothing.
    using TDownloadOpener = void (*)();
    static TDownloadOpener sDxDownloadOpener;

protected:
    bool CreateCompressor(REFCLSID category);
    IMediaSeeking* GetSeeking();

    CDirectShowGraph* mGraph = nullptr; // borrowed
    IBaseFilter* mFilter = nullptr;     // one reference
    IMediaSeeking* mSeeking = nullptr;  // one reference, taken on first use
    IPassTime* mPassTime = nullptr;     // one reference, taken on first use
    std::string mName;
    std::string mFirstMatch;
    std::string mSecondMatch;
    CLSID mClsid = GUID_NULL;
    CLSID mAlternativeClsid = GUID_NULL;
    GUID mDmoCategory = GUID_NULL;
    bool mDmo = false;
    bool mVcm = false;
    bool mAcm = false;
    bool mOwnComponent = false;
    bool mSystemComponent = false;
};
