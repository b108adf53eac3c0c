/*
 * Maps an application id to its names through one linear search of a constant table, which both
 * getters share.
 */
#include "appkit/UApplicationUtils.h"

#include "core/StApplicationId.h"

namespace {
struct SApplicationNames {
    ULONG id;
    const char* registryName;
    const char* applicationName;
};

// One row per program of the maker that this framework serves.
const SApplicationNames kNames[] = {
    {kApplicationId, "Lumetra", "Halvex Lumetra"},
};
const SApplicationNames kUnknown = {0, "Software", "Halvex Software"};

const SApplicationNames& Find(ULONG id)
{
    for (const SApplicationNames& row : kNames)
        if (row.id == id)
            return row;
    // An id without a row gets this static entry, so the returned reference stays valid and the
    // names are not null.
    return kUnknown;
}
} // namespace

CString UApplicationUtils::GetRegistryName(ULONG id) { return CString(Find(id).registryName); }

CString UApplicationUtils::GetApplicationName(ULONG id)
{
    return CString(Find(id).applicationName);
}
