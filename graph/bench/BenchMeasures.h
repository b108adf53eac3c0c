#pragma once
// What the graph benchmarks measure alike: a process's memory figures from /proc/self/status,
// the median of a set of runs and the order of the two paths of a pair, which alternates from
// pair to pair so that neither always runs first (on warm caches, or in a quieter moment).
// Header-only; plain functions any thread may call.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace graphbench {

// A figure of /proc/self/status in KB ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline long StatusKb(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long value = -1;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0 && line[length] == ':')
            value = std::strtol(line + length + 1, nullptr, 10);
    std::fclose(status);
    return value;
}

// The median of the values; 0 for none.
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs the two paths of pair number `pair`: the first path first in even pairs, the second
// first in odd ones.
template <class First, class Second>
void RunPairAlternating(int pair, First&& first, Second&& second)
{
    if (pair % 2 == 0) {
        first();
        second();
    } else {
        second();
        first();
    }
}

} // namespace graphbench
