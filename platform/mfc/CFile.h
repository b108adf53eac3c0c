#pragma once
// CFile: a binary file over a POSIX file descriptor, with MFC's open modes. Nothing is thrown:
// Open answers false and fills an optional CFileException; Read answers the bytes it read, Write
// and the other operations answer false (or kSeekFailed) when they fail, and every failure sets
// GetLastError and GetLastCause. A write that cannot be completed (a full disk, a read-only
// file) is reported, never passed over.
//
// The object owns its descriptor and closes it when destroyed. Positions and lengths are 64-bit.
// One CFile may be used by one thread at a time.
//
// Linux specifics: typeText is accepted and reads and writes bytes unchanged (no line-end
// conversion). Share modes are advisory flock locks taken on the open file: shareExclusive,
// shareDenyRead and shareDenyWrite make a second CFile opening the same file with any of them
// fail (shareDenyWrite holds a shared lock, so two such readers coexist); shareDenyNone and
// shareCompat take no lock. Descriptors are never inherited by started processes.
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

// The reason an Open (or a later operation) failed, with MFC's causes.
class CFileException {
public:
    enum {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };
    CFileException() = default;
    CFileException(int cause, LONG osError, const char* fileName)
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
    {}
    virtual ~CFileException() = default;

    int m_cause = none;
    LONG m_lOsError = 0; // the errno value of the failure
    CString m_strFileName;
};

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
    static constexpr ULONGLONG kSeekFailed = ~static_cast<ULONGLONG>(0);

    CFile() = default;
    // Opens at once; IsOpen tells whether it worked.
    CFile(const char* path, UINT openFlags);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens path (closing any file this object had open). modeCreate makes the file and, with
    // write access, truncates an existing one unless modeNoTruncate is given (with modeRead alone
    // an existing file keeps its bytes); without modeCreate the file must exist. Folders
    // are refused (accessDenied). An existing file is truncated only after the share lock is
    // held, so an open refused for sharing never empties the other opener's file.
    virtual bool Open(const char* path, UINT openFlags, CFileException* error = nullptr);
    // Reads up to count bytes; fewer only at the end of the file or on a failure (then
    // GetLastCause is not none).
    virtual UINT Read(void* buffer, UINT count);
    // Writes all count bytes, or answers false.
    virtual bool Write(const void* buffer, UINT count);
    // Moves the position (from begin, current or end) and answers the new position, or
    // kSeekFailed (position unchanged) for a position before the start or a closed file.
    // Positions past the end are allowed; writing there leaves a hole that reads as zeros.
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    // The length and position, or kSeekFailed when closed.
    virtual ULONGLONG GetLength() const;
    virtual ULONGLONG GetPosition() const;
    // Cuts or extends the file (the extension reads as zeros).
    virtual bool SetLength(ULONGLONG length);
    // Pushes written data to the device.
    virtual bool Flush();
    // Closes the file; false when the system reports that written data could not be stored.
    // Closing a closed file does nothing and answers true.
    virtual bool Close();
    // Closes ignoring any error.
    virtual void Abort();

    bool IsOpen() const { return m_fd >= 0; }
    int GetDescriptor() const { return m_fd; } // borrowed; valid until Close
    // The path given to Open, and its last component (the text after the last '/').
    const CString& GetFilePath() const { return m_path; }
    CString GetFileName() const;
    // The cause of the last failure of this object, none after a success.
    int GetLastCause() const { return m_lastCause; }

private:
    // Records errno as the last failure (cause and GetLastError); always answers false.
    bool Fail(int errorNumber, CFileException* error = nullptr);

    int m_fd = -1;
    CString m_path;
    int m_lastCause = CFileException::none;
};
