/*
 * Turns typed values into bytes appended to one memory stream, and reads them back from a position
 * that moves along it. A typed Save or Load only converts its value; the byte forms apply the
 * substitution and handle a short read. The stream holds no type marks, so values must be loaded
 * in the order and with the types they were saved in. A short or refused read leaves the position
 * at the end, so later reads yield zeros, not misplaced data.
 */
#include "core/CPersistStorage.h"

#include <cstring>

#include "core/UByteSwapper.h"

namespace {

// The second table is derived from the first, so the two cannot disagree: 2 gives 2 * 167 + 59 =
// 393, stored as 393 - 256 = 137, and load[137] is 2 again. Changing the formula makes existing
// data unreadable.
struct Lookups {
    unsigned char save[256];
    unsigned char load[256];
    Lookups()
    {
        // An odd multiplier makes i * 167 + 59 a permutation of the byte values.
        for (int i = 0; i < 256; ++i)
            save[i] = static_cast<unsigned char>(i * 167 + 59);
        for (int i = 0; i < 256; ++i)
            load[save[i]] = static_cast<unsigned char>(i);
    }
};

// A function-local static is built once, on the first call, even when threads race for it, and
// works during static initialisation of other files too.
const Lookups& Tables()
{
    static const Lookups tables;
    return tables;
}

// Goes through the virtual byte form, so a derived storage that overrides it receives these values
// as well.
template <typename T>
void SaveRaw(CPersistStorage& storage, T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    storage.Save(bytes, sizeof(T));
}

// The byte form pads what is missing with zeros, so value is assigned even when the answer is
// false.
template <typename T>
bool LoadRaw(CPersistStorage& storage, T& value)
{
    unsigned char bytes[sizeof(T)];
    const bool whole = storage.Load(bytes, sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
    return whole;
}

} // namespace

// The stored widths are the sizes of these types, so a platform where they differ must not
// compile.
static_assert(sizeof(LONG) == 4 && sizeof(ULONG) == 4 && sizeof(SHORT) == 2 && sizeof(USHORT) == 2);
static_assert(sizeof(float) == 4 && sizeof(double) == 8 && sizeof(bool) == 1);

CPersistStorage::CPersistStorage() = default;
CPersistStorage::CPersistStorage(const CPersistStorage& other) = default;
CPersistStorage& CPersistStorage::operator=(const CPersistStorage& other) = default;
CPersistStorage::~CPersistStorage() = default;

const unsigned char* CPersistStorage::SaveLookup() { return Tables().save; }
const unsigned char* CPersistStorage::LoadLookup() { return Tables().load; }
bool CPersistStorage::Initialize()
{
    Tables();
    return true;
}

void CPersistStorage::Save(const unsigned char* data, ULONG n)
{
    // The old size marks where the new bytes start. Only those are substituted, in place and after
    // the append, so the caller's data stays unchanged and earlier bytes are not substituted
    // twice.
    const ULONG old = mStream.GetSize();
    if (n == 0 || !mStream.Append(data, n))
        return;
    const unsigned char* save = SaveLookup();
    unsigned char* p = mStream.GetPtr(old);
    for (ULONG i = 0; i < n; ++i)
        p[i] = save[p[i]];
}

void CPersistStorage::Save(const CHandle& block)
{
    // An empty block is stored as its zero count alone, which the block form of Load accepts.
    Save(block.GetSize());
    if (block.GetSize())
        Save(block.GetBuffer(), block.GetSize());
}

void CPersistStorage::Save(const char* text)
{
    if (!text)
        text = "";
    const size_t length = std::strlen(text);
    // The count includes the terminating zero: "abc" is stored as 4 and four bytes, an empty text
    // as 1 and one zero byte.
    const ULONG count = static_cast<ULONG>(length + 1); // texts longer than 4 GB do not occur
    Save(count);
    Save(reinterpret_cast<const unsigned char*>(text), count);
}

void CPersistStorage::Save(float value) { SaveRaw(*this, value); }
void CPersistStorage::Save(double value) { SaveRaw(*this, value); }
// On a little-endian machine 258 lies in memory as 02 01 00 00; the swap makes it 00 00 01 02
// before substitution.
void CPersistStorage::Save(LONG value) { SaveRaw(*this, UByteSwapper::SwapData(value)); }
void CPersistStorage::Save(ULONG value) { SaveRaw(*this, UByteSwapper::SwapData(value)); }
void CPersistStorage::Save(SHORT value) { SaveRaw(*this, UByteSwapper::SwapData(value)); }
void CPersistStorage::Save(USHORT value) { SaveRaw(*this, UByteSwapper::SwapData(value)); }
void CPersistStorage::Save(bool value)
{
    SaveRaw(*this, static_cast<unsigned char>(value ? 1 : 0));
}
void CPersistStorage::Save(char value) { SaveRaw(*this, value); }
void CPersistStorage::Save(unsigned char value) { SaveRaw(*this, value); }

// Without force this acts only until the position is first set, so every reader can call it
// without losing its place.
void CPersistStorage::ResetLoad(bool force)
{
    if (!mReadPositionSet || force) {
        mReadPosition = 0;
        mReadPositionSet = true;
        mReadPastEnd = false;
        mLostData = false;
    }
}

bool CPersistStorage::Load(unsigned char* data, ULONG n)
{
    ResetLoad(false);
    // Cannot wrap below zero, because the position never advances by more than what remains.
    const ULONG remaining = mStream.GetSize() - mReadPosition;
    const ULONG take = n < remaining ? n : remaining;
    if (take) {
        const unsigned char* load = LoadLookup();
        const unsigned char* p = mStream.GetPtr(mReadPosition);
        for (ULONG i = 0; i < take; ++i)
            data[i] = load[p[i]];
    }
    if (take < n) {
        // The padding is written after the lookup, so missing bytes are true zeros. A ULONG stored
        // as 00 00 01 05 but cut after three bytes loads as 00 00 01 00, which is 256, and the
        // answer is false.
        std::memset(data + take, 0, n - take);
        mReadPastEnd = true;
    }
    mReadPosition += take;
    return take == n;
}

bool CPersistStorage::CanRead(ULONG n)
{
    ResetLoad(false);
    // Compares with the remainder instead of adding n to the position, since a damaged count near
    // the ULONG maximum would overflow the sum.
    return n <= mStream.GetSize() - mReadPosition;
}

void CPersistStorage::MarkReadPastEnd()
{
    ResetLoad(false);
    mReadPosition = mStream.GetSize();
    mReadPastEnd = true;
}

bool CPersistStorage::AtEnd()
{
    ResetLoad(false);
    return mReadPosition >= mStream.GetSize();
}

bool CPersistStorage::Skip(ULONG n)
{
    // Reads through Load in pieces, so 600 bytes go as 256, 256 and 88. Stopping at the first
    // short piece keeps a huge damaged count from looping on at the end of the data.
    unsigned char scratch[256];
    bool whole = true;
    while (n > 0) {
        const ULONG step = n < sizeof scratch ? n : static_cast<ULONG>(sizeof scratch);
        whole = Load(scratch, step) && whole;
        n -= step;
        if (!whole)
            break;
    }
    return whole;
}

bool CPersistStorage::Load(CHandle& block)
{
    ULONG size = 0;
    // The size is checked against the remaining data before memory is allocated, so a damaged
    // count cannot request gigabytes.
    if (!Load(size) || !CanRead(size) || !block.Allocate(size, true)) {
        block.Allocate(0, true);
        MarkReadPastEnd();
        return false;
    }
    return size == 0 || Load(block.GetBuffer(), size);
}

bool CPersistStorage::LoadText(char* buffer, ULONG capacity)
{
    // Terminated first, so each early return below leaves an empty text.
    if (buffer && capacity)
        buffer[0] = 0;
    ULONG count = 0;
    if (!Load(count))
        return false;
    if (!CanRead(count)) {
        MarkReadPastEnd();
        return false;
    }
    if (!buffer || count > capacity) {
        // Passing over the unwanted bytes keeps the next value readable from its own start. A
        // capacity of 4 just fits "abc" with its zero.
        Skip(count);
        return false;
    }
    // Also protects the count - 1 index below from wrapping.
    if (count == 0)
        return true;
    const bool whole = Load(reinterpret_cast<unsigned char*>(buffer), count);
    buffer[count - 1] = 0; // a stored text always ends here
    return whole;
}

bool CPersistStorage::LoadText(std::string& text)
{
    text.clear();
    ULONG count = 0;
    if (!Load(count))
        return false;
    const ULONG n = count ? count : 1;
    if (!CanRead(n)) {
        MarkReadPastEnd();
        return false;
    }
    // One byte more than asked, so the text is terminated whatever a derived Load copies.
    std::string bytes(static_cast<size_t>(n) + 1, '\0');
    const bool whole = Load(reinterpret_cast<unsigned char*>(bytes.data()), n);
    text.assign(bytes.c_str()); // up to the stored zero
    return whole;
}

// A null pointer consumes nothing from the stream.
bool CPersistStorage::Load(LONG* value) { return value && Load(*value); }
bool CPersistStorage::Load(float& value) { return LoadRaw(*this, value); }
bool CPersistStorage::Load(double& value) { return LoadRaw(*this, value); }

bool CPersistStorage::Load(LONG& value)
{
    const bool whole = LoadRaw(*this, value);
    UByteSwapper::Swap(value);
    return whole;
}

bool CPersistStorage::Load(ULONG& value)
{
    const bool whole = LoadRaw(*this, value);
    UByteSwapper::Swap(value);
    return whole;
}

bool CPersistStorage::Load(SHORT& value)
{
    const bool whole = LoadRaw(*this, value);
    UByteSwapper::Swap(value);
    return whole;
}

bool CPersistStorage::Load(USHORT& value)
{
    const bool whole = LoadRaw(*this, value);
    UByteSwapper::Swap(value);
    return whole;
}

bool CPersistStorage::Load(bool& value)
{
    // Read as a byte first, because copying a value other than 0 or 1 into a bool is undefined;
    // any nonzero byte counts as true.
    unsigned char byte = 0;
    const bool whole = LoadRaw(*this, byte);
    value = byte != 0;
    return whole;
}

bool CPersistStorage::Load(char& value) { return LoadRaw(*this, value); }
bool CPersistStorage::Load(unsigned char& value) { return LoadRaw(*this, value); }

const unsigned char* CPersistStorage::GetData(ULONG& size) const
{
    size = mStream.GetSize();
    return mStream.GetBuffer();
}

bool CPersistStorage::SetData(const unsigned char* data, ULONG n)
{
    // The bytes are taken as they are and must already be substituted, as GetData returns them.
    // The stream is emptied first, so data must not point into it.
    mStream.Clean();
    const bool copied = mStream.Append(data, n);
    mReadPosition = 0;
    mReadPositionSet = true;
    mReadPastEnd = false;
    mLostData = false;
    return copied;
}
