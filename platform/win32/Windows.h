#pragma once
// The Windows base in one include, for code that wants all of it.
#include "platform/win32/Guid.h"
#include "platform/win32/HResult.h"
#include "platform/win32/Interlocked.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Sleep.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinTypes.h"
