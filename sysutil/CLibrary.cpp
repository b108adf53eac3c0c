/*
 * Keeps a path and loads its module on the first request, then answers from the stored result.
 */
#include "sysutil/CLibrary.h"

#include "core/UStringBuffer.h"
#include "platform/win32/Modules.h"

CLibrary::CLibrary() = default;

CLibrary::CLibrary(const char* path) { Load(path); }

CLibrary::~CLibrary()
{
    if (IsHeld())
        ::FreeLibrary(mModule);
    mModule = nullptr;
}

void CLibrary::Load(const char* path) { mPath = path ? path : ""; }

// The loader's results are handles; values up to 32 stand for failures.
bool CLibrary::IsHeld() const { return reinterpret_cast<uintptr_t>(mModule) > 32; }

bool CLibrary::LoadLibraryA()
{
    // mTried is set before the attempt, so one failure settles it: a path stored afterwards is not
    // loaded either.
    if (!mModule && !mTried) {
        mTried = true;
        mModule = ::LoadLibraryA(mPath.c_str());
    }
    return IsHeld();
}

char* CLibrary::GetFilePath() const { return UStringBuffer::Text(mPath.c_str()); }
