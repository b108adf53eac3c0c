#pragma once
// The runtime's own classes in the process class table: the filter graph manager
// (CLSID_FilterGraph) and the system device enumerator (CLSID_SystemDeviceEnum). They register
// on the first class look-up after the library loads; DShowRuntimeInitialize registers them at
// once (idempotent, any thread) for callers that create them before any other look-up.
void DShowRuntimeInitialize();
