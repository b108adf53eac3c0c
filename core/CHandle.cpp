#include "core/CHandle.h"

#include <cstring>
#include <new>

namespace {
constexpr ULONG kStep = 128;
}

CHandle::CHandle() = default;

CHandle::CHandle(const CHandle& other) { Append(other.m_buffer, other.m_size); }

CHandle::~CHandle() { Clean(); }

CHandle& CHandle::operator=(const CHandle& other) {
    if (this == &other) return *this;  // Clean first would lose the bytes being copied
    Clean();
    Append(other.m_buffer, other.m_size);
    return *this;
}

void CHandle::Clean() {
    delete[] m_buffer;
    m_buffer = nullptr;
    m_size = 0;
    m_allocated = 0;
}

ULONG CHandle::GetAllocationSize(ULONG size) {
    const uint64_t rounded = (static_cast<uint64_t>(size) / kStep + 1) * kStep;
    return rounded > 0xFFFFFFFFull ? 0 : static_cast<ULONG>(rounded);
}

bool CHandle::Allocate(ULONG size, bool keep) {
    const ULONG allocation = GetAllocationSize(size);
    if (allocation == 0) return false;
    if (allocation > m_allocated) {
        unsigned char* fresh = new (std::nothrow) unsigned char[allocation];
        if (!fresh) return false;
        if (keep && m_size != 0) std::memcpy(fresh, m_buffer, m_size);
        delete[] m_buffer;
        m_buffer = fresh;
        m_allocated = allocation;
    }
    m_size = size;
    return true;
}

bool CHandle::Append(const unsigned char* data, ULONG len) {
    return Insert(data, len, m_size);
}

bool CHandle::Insert(const unsigned char* data, ULONG len, ULONG pos) {
    const ULONG oldSize = m_size;
    if (pos > oldSize) return false;
    if (len > 0xFFFFFFFFu - oldSize) return false;
    if (len == 0) return true;
    if (!Allocate(oldSize + len, true)) return false;
    if (pos < oldSize) std::memmove(m_buffer + pos + len, m_buffer + pos, oldSize - pos);
    if (data) std::memcpy(m_buffer + pos, data, len);
    return true;
}

bool CHandle::SetSize(ULONG size) {
    // The used size stays below the allocation, as every growth leaves it.
    if (m_allocated == 0 ? size != 0 : size >= m_allocated) return false;
    m_size = size;
    return true;
}
