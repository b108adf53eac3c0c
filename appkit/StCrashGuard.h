#pragma once
// StCrashGuard: marks one guarded step (the settings load) in the registry, section
// "Crash Guard", value "Running": 1 while a guard lives, 0 after it ends. A guard that starts
// while "Running" is still 1 knows that an earlier run died inside the step. The first guard
// alive is the process's current one, which CrashedLastTime answers for.
// User-interface thread only.
class StCrashGuard {
public:
    StCrashGuard();
    StCrashGuard(const StCrashGuard&) = delete;
    StCrashGuard& operator=(const StCrashGuard&) = delete;
    // Writes "Running" = 0; ends being the current guard.
    virtual ~StCrashGuard();

    bool Crashed() const { return mCrashed; }
    // The current guard's Crashed; false when no guard is alive.
    static bool CrashedLastTime();

private:
    bool mCrashed = false;
    static StCrashGuard* sGuard; // the first guard still alive; user-interface thread only
};
