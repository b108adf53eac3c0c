/*
 * Keeps a byte block whose used size stays below its allocation. Append goes through Insert, and
 * Insert through Allocate, which alone obtains memory, so the size checks there cover every
 * growth. Copying cleans the target and appends the other block's bytes.
 */
#include "core/CHandle.h"

#include <cstring>
#include <new>

namespace {
constexpr ULONG kStep = 128;
}

CHandle::CHandle() = default;

CHandle::CHandle(const CHandle& other) { Append(other.mBuffer, other.mSize); }

CHandle::~CHandle() { Clean(); }

CHandle& CHandle::operator=(const CHandle& other)
{
    if (this == &other)
        return *this; // Clean first would lose the bytes being copied
    Clean();
    Append(other.mBuffer, other.mSize);
    return *this;
}

void CHandle::Clean()
{
    delete[] mBuffer;
    mBuffer = nullptr;
    mSize = 0;
    mAllocated = 0;
}

ULONG CHandle::GetAllocationSize(ULONG size)
{
    // 0 and 127 give 128, while 128 gives 256. The sum is done in 64 bits so that sizes near the
    // 32-bit limit are detected instead of wrapping.
    const uint64_t rounded = (static_cast<uint64_t>(size) / kStep + 1) * kStep;
    return rounded > 0xFFFFFFFFull ? 0 : static_cast<ULONG>(rounded);
}

bool CHandle::Allocate(ULONG size, bool keep)
{
    const ULONG allocation = GetAllocationSize(size);
    if (allocation == 0)
        return false;
    if (allocation > mAllocated) {
        // The old block is freed only once the new one exists, so a failed allocation loses
        // nothing.
        unsigned char* fresh = new (std::nothrow) unsigned char[allocation];
        if (!fresh)
            return false;
        if (keep && mSize != 0)
            std::memcpy(fresh, mBuffer, mSize);
        delete[] mBuffer;
        mBuffer = fresh;
        mAllocated = allocation;
    }
    mSize = size;
    return true;
}

bool CHandle::Append(const unsigned char* data, ULONG len) { return Insert(data, len, mSize); }

bool CHandle::Insert(const unsigned char* data, ULONG len, ULONG pos)
{
    const ULONG oldSize = mSize;
    if (pos > oldSize)
        return false;
    // Compared by subtraction because oldSize + len could itself wrap.
    if (len > 0xFFFFFFFFu - oldSize)
        return false;
    if (len == 0)
        return true;
    if (!Allocate(oldSize + len, true))
        return false;
    // The tail moves up to open the gap; source and target may overlap, hence memmove.
    if (pos < oldSize)
        std::memmove(mBuffer + pos + len, mBuffer + pos, oldSize - pos);
    if (data)
        std::memcpy(mBuffer + pos, data, len);
    return true;
}

// With 128 bytes allocated, 127 is accepted and 128 refused; with no allocation only 0 passes.
bool CHandle::SetSize(ULONG size)
{
    // The used size stays below the allocation, as every growth leaves it.
    if (mAllocated == 0 ? size != 0 : size >= mAllocated)
        return false;
    mSize = size;
    return true;
}
