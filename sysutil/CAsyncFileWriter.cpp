#include "sysutil/CAsyncFileWriter.h"

#include <cstring>

#include "platform/win32/Handles.h"
#include "platform/win32/Sync.h"
#include "platform/win32/Time.h"

namespace {

// A file buffer: the bytes and the file position at which they go.
class CFileBuffer : public CDataBuffer {
public:
    explicit CFileBuffer(const ULONGLONG& writerPosition) : mWriterPosition(writerPosition) {}
    ~CFileBuffer() override = default;

    // Takes the writer's position of the moment the block is handed over.
    bool SetData(const unsigned char* data, ULONG n) override
    {
        if (!CDataBuffer::SetData(data, n))
            return false;
        mPosition = mWriterPosition;
        return true;
    }
    ULONGLONG GetPosition() const { return mPosition; }

private:
    const ULONGLONG& mWriterPosition; // borrowed from the writer that owns this buffer
    ULONGLONG mPosition = 0;
};

} // namespace

CAsyncFileWriter::CAsyncFileWriter()
{
    // The base drains without running completions; Close drains alertably instead.
    SetDrainTimeout(0);
}

CAsyncFileWriter::~CAsyncFileWriter()
{
    Close();
    Release();
}

void CAsyncFileWriter::SetFilePath(const char* path, bool create)
{
    mPath = path ? path : "";
    mCreate = create;
}

void CAsyncFileWriter::GetFilePath(char* out) const
{
    if (out)
        std::memcpy(out, mPath.c_str(), mPath.size() + 1);
}

bool CAsyncFileWriter::Create()
{
    SetBuffers(new CFileBuffer(mPosition), new CFileBuffer(mPosition));
    return true;
}

bool CAsyncFileWriter::IsOpen() { return mFile != INVALID_HANDLE_VALUE; }

bool CAsyncFileWriter::OpenSelf()
{
    HANDLE file = CreateFileA(mPath.c_str(), GENERIC_WRITE, 0, nullptr,
                              mCreate ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_FLAG_OVERLAPPED, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    ULONGLONG position = 0;
    if (!mCreate) {
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(file, &size)) {
            CloseHandle(file);
            return false;
        }
        position = static_cast<ULONGLONG>(size.QuadPart);
    }
    mFile = file;
    mPosition = position;
    mFailed = false;
    return true;
}

void CAsyncFileWriter::CloseSelf()
{
    // Blocks that never reached the file before the time-out are a failed write.
    if (!WaitForBuffers(true))
        mFailed = true;
    CloseHandle(mFile);
    mFile = INVALID_HANDLE_VALUE;
}

bool CAsyncFileWriter::WriteData(const unsigned char* data, ULONG length)
{
    // Completions that are due run first; a failed write stops the file here.
    SleepEx(0, TRUE);
    if (HasWriteError() || !IsOpen())
        return false;
    if (!WaitForBuffers(false)) {
        mFailed = true; // the file stopped taking data: what follows would leave a hole
        return false;
    }
    if (!CBufferController::WriteData(data, length)) {
        mFailed = true;
        return false;
    }
    mPosition += length;
    return !HasWriteError();
}

bool CAsyncFileWriter::ReallyWriteData(CDataBuffer* buffer)
{
    if (mFailed || !IsOpen())
        return false;
    auto* file = static_cast<CFileBuffer*>(buffer);
    const ULONGLONG position = file->GetPosition();
    mOverlapped = OVERLAPPED{};
    mOverlapped.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
    mOverlapped.OffsetHigh = static_cast<DWORD>(position >> 32);
    mOverlapped.hEvent = static_cast<HANDLE>(this);
    if (!WriteFileEx(mFile, file->GetBuffer(), file->GetBufferSize(), &mOverlapped,
                     &CAsyncFileWriter::CompletionRoutine)) {
        mFailed = true;
        return false;
    }
    return CBufferController::ReallyWriteData(buffer);
}

void CAsyncFileWriter::CompletionRoutine(DWORD error, DWORD bytes, LPOVERLAPPED overlapped)
{
    auto* writer = static_cast<CAsyncFileWriter*>(overlapped->hEvent);
    CDataBuffer* buffer = writer->GetInFlightBuffer();
    if (error != ERROR_SUCCESS || !buffer || bytes != buffer->GetBufferSize())
        writer->mFailed = true;
    writer->ReachEnd();
}

bool CAsyncFileWriter::HasWriteError() { return mFailed || CBufferController::HasWriteFailed(); }

bool CAsyncFileWriter::WaitForBuffers(bool all)
{
    CDataBuffer* a = GetBufferA();
    CDataBuffer* b = GetBufferB();
    if (!a || !b)
        return false;
    const DWORD start = GetTickCount();
    for (;;) {
        const bool ready =
            all ? a->IsAvailable() && b->IsAvailable() : a->IsAvailable() || b->IsAvailable();
        if (ready)
            return true;
        if (GetTickCount() - start >= mWaitTimeoutMs)
            return false;
        // Alertable: the completions of this thread's writes run here.
        SleepEx(20, TRUE);
    }
}
