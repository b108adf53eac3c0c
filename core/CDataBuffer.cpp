/*
 * Holds one block of bytes behind an atomic flag; releasing changes only the flag, so the next
 * SetData can reuse the allocation.
 */
#include "core/CDataBuffer.h"

#include <cstring>

CDataBuffer::CDataBuffer() = default;

CDataBuffer::CDataBuffer(const CDataBuffer& other)
    : mData(other.mData), mAvailable(other.mAvailable.load())
{}

CDataBuffer& CDataBuffer::operator=(const CDataBuffer& other)
{
    mData = other.mData;
    mAvailable.store(other.mAvailable.load());
    return *this;
}

CDataBuffer::~CDataBuffer() = default;

bool CDataBuffer::SetData(const unsigned char* data, ULONG n)
{
    if (!mAvailable.load())
        return false;
    if (!mData.Allocate(n, false))
        return false;
    if (n)
        std::memcpy(mData.GetBuffer(), data, n);
    // Set after the copy, so a thread that reads this false also sees the complete bytes.
    mAvailable.store(false);
    return true;
}

unsigned char* CDataBuffer::GetBuffer() { return mData.GetBuffer(); }
ULONG CDataBuffer::GetBufferSize() { return mData.GetSize(); }
void CDataBuffer::ReleaseData() { mAvailable.store(true); }
