/*
 * Raises an allocator from one buffer to two, which must happen before Commit, since a committed
 * allocator refuses SetProperties.
 */
#include "filters/base/FilterFactory.h"

void UFilterAllocators::RaiseSingleBuffer(IMemAllocator* allocator)
{
    ALLOCATOR_PROPERTIES props{};
    if (allocator == nullptr || FAILED(allocator->GetProperties(&props)) || props.cBuffers != 1)
        return;
    props.cBuffers = 2;
    ALLOCATOR_PROPERTIES actual{};
    allocator->SetProperties(&props, &actual);
}
