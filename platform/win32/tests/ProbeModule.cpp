// A small module for the loader tests: one exported function and a counter of loads.
extern "C" __attribute__((visibility("default"))) int KtProbeAnswer() { return 42; }
