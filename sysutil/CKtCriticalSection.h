#pragma once
// CKtCriticalSection: a recursive lock over a Win32 critical section (one thread may enter it
// again). CKtSingleLock: holds a section locked for its own lifetime. Any thread.
#include "platform/win32/Sync.h"

class CKtCriticalSection {
public:
    CKtCriticalSection();
    CKtCriticalSection(const CKtCriticalSection&) = delete;
    CKtCriticalSection& operator=(const CKtCriticalSection&) = delete;
    virtual ~CKtCriticalSection();

    // Enter / leave the section; always 1.
    int Lock();
    int Unlock();

private:
    CRITICAL_SECTION mSection;
};

class CKtSingleLock {
public:
    // Locks the section (borrowed; must outlive this lock).
    explicit CKtSingleLock(CKtCriticalSection& section);
    CKtSingleLock(const CKtSingleLock&) = delete;
    CKtSingleLock& operator=(const CKtSingleLock&) = delete;
    // Unlocks it.
    virtual ~CKtSingleLock();

private:
    CKtCriticalSection& mSection;
};
