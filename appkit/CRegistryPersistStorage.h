#pragma once
// CRegistryPersistStorage: a CPersistStorage that keeps every saved value under the next numbered
// key ("0", "1", ...) of one section of an INI file, or, without a file, of one registry section
// below the application's key. Numbers take one key (decimal text; REG_DWORD in the registry),
// floating-point values one key ("%f" text, C locale), texts two (their length in bytes, then the
// text). Saves and loads share one key counter. When any key was used, the destructor writes
// "Has Data" = 1, which DefaultLoad asks for before it reads a file.
//
// A missing key loads as 0 (or an empty text). Past the highest numbered key of the section it
// counts as reading past the end of the data, so a list's count can never make a load run on;
// before it, it is a gap that costs only its own value (HasLostData tells). A text's two keys
// are read as two keys whatever they hold: the text key is the text, cut to the length key when
// that is shorter and kept as read when the length is longer, missing or damaged, so a damaged
// text never moves the keys after it.
// The inherited byte stream stays empty (GetData gives no bytes). Owns its CIniProfile. One storage
// lives for one save or one load on one thread.
#include <memory>
#include <string>

#include "appkit/CIniProfile.h"
#include "core/CPersistStorage.h"
#include "platform/mfc/CString.h"
#include "platform/win32/ProfileBatch.h"
#include "platform/win32/WinTypes.h"

class CRegistryPersistStorage : public CPersistStorage {
public:
    // iniPath: the INI file, or null (or empty) for the registry section of that name.
    CRegistryPersistStorage(const char* section, const char* iniPath);
    // Copies take their own profile, so no two storages delete the same one.
    CRegistryPersistStorage(const CRegistryPersistStorage& other);
    CRegistryPersistStorage& operator=(const CRegistryPersistStorage& other);
    // Writes "Has Data" = 1 when a key was used, then deletes the profile.
    ~CRegistryPersistStorage() override;

    using CPersistStorage::Load;
    using CPersistStorage::Save;

    void Save(const char* text) override;
    void Save(float value) override;
    void Save(double value) override;
    void Save(LONG value) override;
    void Save(ULONG value) override;
    void Save(SHORT value) override;
    void Save(USHORT value) override;
    void Save(bool value) override;
    void Save(char value) override;
    void Save(unsigned char value) override;
    // A byte block has no INI form: writes nothing and uses no key.
    void Save(const unsigned char* data, ULONG n) override;

    // force: the key counter back to 0.
    void ResetLoad(bool force) override;

    bool Load(float& value) override;
    bool Load(double& value) override;
    bool Load(LONG& value) override;
    bool Load(ULONG& value) override;
    bool Load(SHORT& value) override;
    bool Load(USHORT& value) override;
    bool Load(bool& value) override;
    bool Load(char& value) override;
    bool Load(unsigned char& value) override;
    // The text half of a text load: reads one text key and copies at most n of its bytes;
    // the bytes after a shorter text are zero. Nothing is written at data[n]: callers that
    // want a terminated text allocate n + 1 bytes.
    bool Load(unsigned char* data, ULONG n) override;
    // Both keys of a saved text, the length then the text, into buffer (capacity bytes, always
    // terminated). A text that does not fit leaves buffer empty and answers false.
    bool LoadText(char* buffer, ULONG capacity) override;
    // Both keys of a saved text into a string (see above); false when either key was missing or
    // the length damaged.
    bool LoadText(std::string& text) override;
    // Whether the next key exists and its text holds at least n - 1 bytes (a stored text's
    // length counts its zero in the byte stream; here the length key does not).
    bool CanRead(ULONG n) override;
    // Passes the one key that holds the value, whatever its length.
    bool Skip(ULONG n) override;
    // Whether the key counter is past the highest numbered key of the section.
    bool AtEnd() override;
    bool KeepsCutObjects() const override { return true; }

    // The key counter as decimal text.
    CString GetKey() const;
    ULONG GetKeyCounter() const { return mKeyCounter; }
    void SaveValue(ULONG value);
    void SaveString(const char* text);
    // 0 for a missing key (which also marks the end of the data).
    ULONG LoadValue();
    // Empty for a missing key (which also marks the end of the data).
    CString LoadStringA();
    // Whether the section holds "Has Data" other than 0.
    bool HasData();

private:
    // Reads the text of the next key without using it; false when it is missing.
    bool PeekText(CString& text);
    bool ReadNumber(ULONG& value);
    bool ReadText(CString& text);
    // A text's length key; false when it is missing or holds no length.
    bool ReadLength(ULONG& length);
    // Records the key just found missing: past the end of the data or a gap in it.
    void NoteMissingKey(ULONG key);
    // The highest numbered key of the section, -1 when it has none; read once per load.
    long long HighestKey();

    CIniProfile* mProfile = nullptr; // owned; null for the registry
    CString mSection;
    ULONG mKeyCounter = 0;
    long long mHighestKey = 0;
    bool mHighestKeyKnown = false; // reset by every save
    // The INI file's writes go on disk together when the storage ends (after "Has Data"): one
    // replacement of the file for a whole save, and never half a list after a crash.
    std::unique_ptr<ktwin32::ProfileWriteBatch> mBatch;
};
