#pragma once
// UKeyUtils: whether a modifier key is down now (all up when no window system answers).
class UKeyUtils {
public:
    virtual ~UKeyUtils() = default;
    static bool IsControlDown();
    static bool IsShiftDown();
    static bool IsAltDown();
};
