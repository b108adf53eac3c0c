#pragma once
// CPersistStorage: the typed save and load interface of persistent objects, by default over an
// in-memory byte stream (a CHandle it owns). Integers are stored big-endian in exactly 1, 2 or 4
// bytes, floating-point numbers as they lie in memory (little-endian), texts and blocks after a
// 4-byte count; every stored byte passes through a fixed substitution table.
//
// Every typed Save ends in Save(bytes, n) and every typed Load in Load(bytes, n), so a storage
// over another medium overrides those two (and CanRead; with "using CPersistStorage::Save;" and
// "using CPersistStorage::Load;" so the typed forms stay visible). Reading past the end of the data
// yields zero bytes and sets HasReadPastEnd; a text or block whose stored length exceeds what
// remains, or the caller's capacity, is refused without writing past any buffer. A load that had
// to give up or default anything (a read past the end, a value missing from the middle of the
// data, a list item it could not make) reports it through HasLostData, so that a caller can keep
// the damaged original before anything replaces it.
// One storage is used by one thread at a time; the tables are built on first use.
#include <string>

#include "core/CHandle.h"
#include "platform/win32/WinTypes.h"

class CPersistStorage {
public:
    CPersistStorage();
    // Copies hold the same bytes and read position.
    CPersistStorage(const CPersistStorage& other);
    CPersistStorage& operator=(const CPersistStorage& other);
    virtual ~CPersistStorage();

    // The stored forms. 64-bit integers have no stored form: cast to a 32-bit type.
    virtual void Save(const CHandle& block);
    virtual void Save(const char* text); // null saves an empty text
    virtual void Save(float value);
    virtual void Save(double value);
    virtual void Save(LONG value);
    virtual void Save(ULONG value);
    virtual void Save(SHORT value);
    virtual void Save(USHORT value);
    virtual void Save(bool value);
    virtual void Save(char value);
    virtual void Save(unsigned char value);
    virtual void Save(const unsigned char* data, ULONG n);
    void Save(long) = delete;
    void Save(unsigned long) = delete;

    // Rewinds when the read position is unset or force is true (and forgets a past overrun).
    virtual void ResetLoad(bool force);

    // Each Load answers whether the value was read whole.
    // Reads a block: its size, then its bytes. A size beyond what remains is refused: the block
    // is emptied and the storage counts as read to its end.
    virtual bool Load(CHandle& block);
    virtual bool Load(LONG* value);
    virtual bool Load(float& value);
    virtual bool Load(double& value);
    virtual bool Load(LONG& value);
    virtual bool Load(ULONG& value);
    virtual bool Load(SHORT& value);
    virtual bool Load(USHORT& value);
    virtual bool Load(bool& value);
    virtual bool Load(char& value);
    virtual bool Load(unsigned char& value);
    // n bytes; the part beyond the end of the data reads as zero bytes.
    virtual bool Load(unsigned char* data, ULONG n);
    bool Load(long&) = delete;
    bool Load(unsigned long&) = delete;

    // Reads a text (its count, then the bytes and the zero) into buffer, which holds capacity
    // bytes; the result is always terminated (capacity > 0). A text longer than the buffer is
    // skipped and buffer gets an empty text; a count beyond what remains is refused.
    virtual bool LoadText(char* buffer, ULONG capacity);
    // The same into a string, which takes any length that the data really holds: a count n (1
    // when 0), then Load(bytes, n), the text ending at the first zero byte. This is how every
    // stored text of the system is read back.
    virtual bool LoadText(std::string& text);

    // Whether n more bytes can be read. A storage over another medium that cannot tell
    // answers true.
    virtual bool CanRead(ULONG n);
    // Skips n stored bytes (over another medium: the value that holds them).
    virtual bool Skip(ULONG n);
    // Whether nothing more is stored to be read.
    virtual bool AtEnd();
    // Whether an object that the data ends inside may be kept, with the values that are missing
    // at their defaults: true for a storage whose values each have a place of their own, so that
    // what was read is known to be where it belongs; false for the byte stream.
    virtual bool KeepsCutObjects() const { return false; }
    // Whether a read ran past the end of the data since the last rewind.
    bool HasReadPastEnd() const { return mReadPastEnd; }
    // Whether anything stored was missing, damaged or given up since the last rewind.
    bool HasLostData() const { return mLostData || mReadPastEnd; }
    // Records that a reader had to drop or default something stored.
    void MarkDataLost() { mLostData = true; }

    // The stored (substituted) bytes: borrowed, valid until the next Save. size gets their count.
    const unsigned char* GetData(ULONG& size) const;
    // Replaces the stream with a copy of the n bytes; the next read starts at the beginning.
    bool SetData(const unsigned char* data, ULONG n);

    // The substitution tables (a permutation and its inverse), built on first use.
    static const unsigned char* SaveLookup();
    static const unsigned char* LoadLookup();
    static bool Initialize();

protected:
    // Records a read past the end: the rest of the data counts as read.
    void MarkReadPastEnd();

private:
    CHandle mStream;
    ULONG mReadPosition = 0;
    bool mReadPositionSet = false;
    bool mReadPastEnd = false;
    bool mLostData = false;
};
