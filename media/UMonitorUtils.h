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
    static void Observe(CListener& listener, T*& field, T* next)
    {
        if (field == next)
            return;
        if (field)
            field->RemoveListener(&listener);
        field = next;
        if (next)
            next->AddListener(&listener);
    }

    // Whether the broadcaster of message 0 (data1) is the observed object.
    static bool IsObserved(const void* dying, const CBroadcaster* observed)
    {
        return observed != nullptr && dying == observed;
    }

    // For a monitor that observes two parts of one owner: forgets whichever of first and
    // second is the dying broadcaster (it is not told to drop the listener: it is going) and
    // answers whether one was, so that the monitor can let go of the rest.
    template <typename A, typename B>
    static bool ForgetDying(const void* dying, A*& first, B*& second)
    {
        if (IsObserved(dying, first)) {
            first = nullptr;
            return true;
        }
        if (IsObserved(dying, second)) {
            second = nullptr;
            return true;
        }
        return false;
    }
};
