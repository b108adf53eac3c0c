#pragma once
// UPageValues: the checks the property pages put on what is typed into them, and the value
// lists they show. A typed text is taken only when it is a whole number (or, for rates and
// ratios, a number) in the range the setting takes; anything else leaves the value as it was.
// No state: any thread.
#include <cstddef>

class UPageValues {
public:
    virtual ~UPageValues() = default;
    // A picture size: a whole number from 1 to 65535.
    static bool ParseSize(const char* text, unsigned short& value);
    // A position: a whole number from 0 to 65535.
    static bool ParseCoordinate(const char* text, unsigned short& value);
    // A frame rate or an aspect ratio: a finite number above 0.
    static bool ParsePositive(const char* text, double& value);
    // The index of value in a list of count entries; -1 when absent (exact comparison).
    static int IndexOf(const int* values, size_t count, int value);
    static int IndexOf(const double* values, size_t count, double value);
};
