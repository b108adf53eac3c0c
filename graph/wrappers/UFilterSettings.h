#pragma once
// UFilterSettings: takes a settings interface from a created filter and lets it go again, for
// the wrappers that hand their settings over at Create. No state; thread of the graph.
#include "platform/dshow/DShowInterfaces.h"

class UFilterSettings {
public:
    virtual ~UFilterSettings() = default;
    // The interface iid of filter (borrowed, may be null) with one reference for the caller;
    // null when the filter does not answer it.
    template <typename T>
    static T* Query(IBaseFilter* filter, REFIID iid)
    {
        void* object = nullptr;
        if (filter == nullptr || FAILED(filter->QueryInterface(iid, &object)))
            return nullptr;
        return static_cast<T*>(object);
    }
    // Releases the reference held in settings and clears it.
    template <typename T>
    static void Drop(T*& settings)
    {
        if (settings != nullptr) {
            settings->Release();
            settings = nullptr;
        }
    }
};
