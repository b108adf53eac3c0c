#pragma once
// The progress of a task administrator's run: the output chain's position over the input's
// length. Thread of the administrator.
#include "graph/output/COutputFilters.h"

namespace UTaskProgress {

// position / duration; 0 when the duration is 0, without a chain (borrowed, may be null) or
// when the position cannot be read.
inline double Fraction(COutputFilters* chain, double duration)
{
    if (duration == 0 || chain == nullptr)
        return 0;
    double position = 0;
    if (!chain->GetPosition(position))
        return 0;
    return position / duration;
}

} // namespace UTaskProgress
