#pragma once
// The system filters in the process class table: the file source and the splitters register
// on the first class look-up after the library loads, as the runtime's own classes do;
// SysFiltersInitialize registers them at once (any thread). Each call registers again whatever
// class is missing and leaves the registered ones as they are, so a test that revoked a class
// to stand in for it restores the system's own by calling it after revoking its stand-in.
void SysFiltersInitialize();
