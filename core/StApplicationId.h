#pragma once
// StApplicationId: the numeric id of the running program, readable from anywhere through Id.
// The first instance alive is the process-wide current one; a later one never replaces it, and
// when the current one goes, Id answers 0 until another instance is constructed. Instances are
// made and destroyed on the main thread.
#include "platform/win32/WinTypes.h"

// The converter program's id.
constexpr ULONG kApplicationId = 42967;

class StApplicationId {
public:
    explicit StApplicationId(ULONG id = 0);
    // A copy has the id but never becomes the current instance.
    StApplicationId(const StApplicationId& other);
    StApplicationId& operator=(const StApplicationId& other);
    virtual ~StApplicationId();

    void SetId(ULONG id) { mId = id; }
    ULONG GetId() const { return mId; }
    // The current instance's id; 0 when there is none.
    static ULONG Id();

private:
    ULONG mId;
    static StApplicationId* sId; // current instance; borrowed, cleared by its destructor
};
