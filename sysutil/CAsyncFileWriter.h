#pragma once
// CAsyncFileWriter: writes data to a file with overlapped writes (WriteFileEx), one buffer at
// a time while the producer fills the other. File positions are 64-bit, so a file grows past
// 4 GiB without wrapping.
//
// Threads: one thread opens, writes and closes. Write completions run on that thread during
// its alertable waits, which this class makes whenever it waits for a buffer, so a full pair of
// buffers is always freed; the wait is bounded. A write that fails (at its start or at its
// completion, also a short write) is reported: that WriteData, every later one and
// HasWriteError answer it, and nothing more is written after it, so the file never holds data
// behind a hole. Close writes every buffer still filled before it closes the file.
#include <atomic>
#include <string>

#include "core/CBufferController.h"
#include "platform/win32/Files.h"

class CAsyncFileWriter : public CBufferController {
public:
    static constexpr DWORD kDefaultWaitTimeoutMs = 30000;

    CAsyncFileWriter();
    // Close, then the base.
    ~CAsyncFileWriter() override;

    // create true: create or overwrite; false: append to the file's end.
    void SetFilePath(const char* path, bool create);
    // Copies the path out (out must hold it and its terminator).
    void GetFilePath(char* out) const;
    const std::string& GetFilePath() const { return mPath; }

    // Makes the two file buffers; true.
    bool Create() override;
    bool IsOpen() override;
    // Opens (create: CREATE_ALWAYS, position 0; append: OPEN_ALWAYS, position := the file's
    // size) for overlapped writing, no sharing. False when the file cannot be opened.
    bool OpenSelf() override;
    // Waits (alertably, bounded) for every filled buffer to be written, then closes the file.
    void CloseSelf() override;
    // Hands the block to a buffer at the writer's position and advances the position. False
    // when the block could not be taken or a write failed (now or before).
    bool WriteData(const unsigned char* data, ULONG length) override;
    // Starts the overlapped write of the buffer at its position; false when refused.
    bool ReallyWriteData(CDataBuffer* buffer) override;

    // Bytes in the file plus bytes handed over.
    ULONGLONG GetPosition() const { return mPosition; }
    // True once any write failed since the file was opened.
    bool HasWriteError();
    void SetWaitTimeout(DWORD timeoutMs) { mWaitTimeoutMs = timeoutMs; }

private:
    static void CompletionRoutine(DWORD error, DWORD bytes, LPOVERLAPPED overlapped);
    // Waits alertably until a buffer is free (or both, when all is true); false on time-out.
    bool WaitForBuffers(bool all);

    std::string mPath;
    bool mCreate = true;
    HANDLE mFile = INVALID_HANDLE_VALUE;
    ULONGLONG mPosition = 0;  // producer thread only
    OVERLAPPED mOverlapped{}; // the write in flight; hEvent carries this writer
    std::atomic<bool> mFailed{false};
    DWORD mWaitTimeoutMs = kDefaultWaitTimeoutMs;
};
