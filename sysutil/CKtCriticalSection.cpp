/*
 * Wraps a Win32 critical section; CKtSingleLock enters it when constructed and leaves it when
 * destroyed, so a return or an exception unlocks it too.
 */
#include "sysutil/CKtCriticalSection.h"

CKtCriticalSection::CKtCriticalSection() { InitializeCriticalSection(&mSection); }

CKtCriticalSection::~CKtCriticalSection() { DeleteCriticalSection(&mSection); }

int CKtCriticalSection::Lock()
{
    EnterCriticalSection(&mSection);
    return 1;
}

int CKtCriticalSection::Unlock()
{
    LeaveCriticalSection(&mSection);
    return 1;
}

CKtSingleLock::CKtSingleLock(CKtCriticalSection& section) : mSection(section) { mSection.Lock(); }

CKtSingleLock::~CKtSingleLock() { mSection.Unlock(); }
