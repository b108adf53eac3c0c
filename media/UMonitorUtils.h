#pragma once
// UMonitorUtils: what every monitor does with the objects it observes (and never owns):
// swapping one observed object for another, and telling whether a dying broadcaster is one
// of them, so that a monitor never keeps a pointer to an object that is gone.
#include "core/CBroadcaster.h"
#include "core/CListener.h"

class UMonitorUtils {
public:
    virtual ~UMonitorUtils() = default;

    // Stops listening to field, makes it next and listens to next; nothing when unchanged. A
    // copy of a monitor observes what its source observes this way too.
    template <typename T>
    static void Observe(CListener& listener, T*& field, T* next) {
        if (field == next) return;
        if (field) field->RemoveListener(&listener);
        field = next;
        if (next) next->AddListener(&listener);
    }

    // Whether the broadcaster of message 0 (data1) is the observed object.
    static bool IsObserved(const void* dying, const CBroadcaster* observed) {
        return observed != nullptr && dying == observed;
    }
};
