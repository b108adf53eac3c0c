#pragma once
// Resource ids of the system utilities' tests.
#define IDB_TEST_QUARTERS 7101
