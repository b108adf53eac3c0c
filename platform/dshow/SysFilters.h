#pragma once
// The system filters in the process class table: the file source and the splitters register
// on the first class look-up after the library loads, as the runtime's own classes do;
// SysFiltersInitialize registers them at once (idempotent, any thread).
void SysFiltersInitialize();
