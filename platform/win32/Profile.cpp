#include "platform/win32/Profile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/AtomicFile.h"
#include "platform/win32/IniDocument.h"
#include "platform/win32/ProfileBatch.h"
#include "platform/win32/UserFolder.h"

using ktwin32::IniDocument;

namespace {

std::string ProfilePath(LPCSTR fileName)
{
    if (!fileName || !*fileName)
        return std::string();
    return std::strchr(fileName, '/') ? std::string(fileName) : GetUserFilePath(fileName);
}

// The parsed forms of the files read last. A file is still read whole each time, but parsed only
// when its bytes changed, so reading a long file key by key is not quadratic.
class DocumentCache {
public:
    std::shared_ptr<const IniDocument> Parsed(const std::string& path, const std::string& content)
    {
        std::lock_guard<std::mutex> guard(mMutex);
        for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
            if (it->path != path)
                continue;
            if (it->content == content)
                return it->document;
            mEntries.erase(it);
            break;
        }
        auto document = std::make_shared<const IniDocument>(content);
        RememberLocked(path, content, document);
        return document;
    }

    void Remember(const std::string& path, const std::string& content,
                  std::shared_ptr<const IniDocument> document)
    {
        std::lock_guard<std::mutex> guard(mMutex);
        for (auto it = mEntries.begin(); it != mEntries.end(); ++it)
            if (it->path == path) {
                mEntries.erase(it);
                break;
            }
        RememberLocked(path, content, std::move(document));
    }

private:
    struct Entry {
        std::string path;
        std::string content;
        std::shared_ptr<const IniDocument> document;
    };
    static constexpr size_t kEntries = 8;

    void RememberLocked(const std::string& path, const std::string& content,
                        std::shared_ptr<const IniDocument> document)
    {
        if (mEntries.size() == kEntries)
            mEntries.erase(mEntries.begin()); // the oldest goes
        mEntries.push_back({path, content, std::move(document)});
    }

    std::mutex mMutex; // guards mEntries
    std::vector<Entry> mEntries;
};

DocumentCache& Cache()
{
    static DocumentCache* cache = new DocumentCache;
    return *cache;
}

std::shared_ptr<const IniDocument> Load(const std::string& path)
{
    std::string content;
    ktwin32::ReadWholeFile(path, content); // a missing file reads as an empty one
    return Cache().Parsed(path, content);
}

// One write as the caller gave it: a null key deletes the section, a null value the key.
struct ProfileWrite {
    std::string section;
    bool hasKey = false;
    std::string key;
    bool hasValue = false;
    std::string value;
};

bool Apply(IniDocument& document, const ProfileWrite& write)
{
    if (!write.hasKey)
        return document.DeleteSection(write.section);
    if (!write.hasValue)
        return document.DeleteKey(write.section, write.key);
    return document.Set(write.section, write.key, write.value);
}

// The writes of the thread's open batches, by file; their document is the file as this thread
// sees it (the file when the batch first touched it, with the batch's writes applied).
struct ThreadBatch {
    int users = 0;
    std::unique_ptr<IniDocument> document;
    std::vector<ProfileWrite> writes;
};

std::map<std::string, ThreadBatch>& ThreadBatches()
{
    thread_local std::map<std::string, ThreadBatch> batches;
    return batches;
}

ThreadBatch* OpenBatch(const std::string& path)
{
    auto& batches = ThreadBatches();
    const auto it = batches.find(path);
    if (it == batches.end())
        return nullptr;
    if (!it->second.document)
        it->second.document = std::make_unique<IniDocument>(*Load(path));
    return &it->second;
}

DWORD CopyText(const std::string& text, LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// Names, each zero-terminated, then one more zero; a list that does not fit is cut short and still
// ends in two zeros.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    std::string list;
    for (const std::string& name : names) {
        list += name;
        list += '\0';
    }
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        if (list.empty())
            buffer[1 < size ? 1 : 0] = '\0';
        return static_cast<DWORD>(list.size());
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

std::string TrimTrailingBlanks(const char* text)
{
    std::string value = text ? text : "";
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.pop_back();
    return value;
}

bool HasAny(const char* text, const char* characters)
{
    return std::strpbrk(text, characters) != nullptr;
}

// Serialises the updates of this process; the file's update lock serialises the processes.
std::mutex& UpdateMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

// Re-reads the file under its update lock, applies the writes in order and replaces the file
// when they changed it.
BOOL WriteThrough(const std::string& path, const std::vector<ProfileWrite>& writes)
{
    std::lock_guard<std::mutex> guard(UpdateMutex());
    ktwin32::FileUpdateLock lock(path);
    std::string content;
    bool missing = false;
    if (!ktwin32::ReadWholeFile(path, content, &missing) && !missing)
        return FALSE;
    auto document = std::make_shared<IniDocument>(*Cache().Parsed(path, content));
    bool changed = false;
    for (const ProfileWrite& write : writes)
        changed = Apply(*document, write) || changed;
    if (!changed)
        return TRUE; // nothing to write (deleting from a missing file makes none)
    std::string text = document->Text();
    if (!ktwin32::ReplaceFileAtomically(path, text))
        return FALSE;
    Cache().Remember(path, text, std::move(document));
    return TRUE;
}

BOOL CommitBatch(const std::string& path, ThreadBatch& batch)
{
    std::vector<ProfileWrite> writes;
    writes.swap(batch.writes);
    batch.document.reset(); // the next use sees the file as it is then
    return writes.empty() ? TRUE : WriteThrough(path, writes);
}

} // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR fileName)
{
    const std::string path = ProfilePath(fileName);
    std::shared_ptr<const IniDocument> loaded;
    const IniDocument* batchDocument = nullptr;
    if (ThreadBatch* batch = path.empty() ? nullptr : OpenBatch(path))
        batchDocument = batch->document.get();
    else
        loaded = path.empty() ? std::make_shared<const IniDocument>(std::string()) : Load(path);
    const IniDocument& document = batchDocument ? *batchDocument : *loaded;
    if (!section)
        return CopyList(document.SectionNames(), buffer, size);
    if (!key)
        return CopyList(document.KeyNames(section), buffer, size);
    std::string value;
    if (!document.Find(section, key, value))
        value = TrimTrailingBlanks(defaultValue);
    return CopyText(value, buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    const std::string path = ProfilePath(fileName);
    if (path.empty() || !section || !key)
        return static_cast<UINT>(defaultValue);
    std::string value;
    const ThreadBatch* batch = OpenBatch(path);
    const bool found =
        batch ? batch->document->Find(section, key, value) : Load(path)->Find(section, key, value);
    if (!found)
        return static_cast<UINT>(defaultValue);
    // The leading number in the C locale: blanks, sign and decimal digits, as many as there are
    // (a value written with blanks at its ends keeps them).
    size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+'))
        negative = value[i++] == '-';
    unsigned long long magnitude = 0;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9') {
        magnitude = magnitude * 10 + static_cast<unsigned>(value[i++] - '0');
        if (magnitude > 0xFFFFFFFFull)
            magnitude = 0xFFFFFFFFull; // saturate instead of overflowing
    }
    const auto low = static_cast<UINT>(magnitude);
    return negative ? 0u - low : low;
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    const std::string path = ProfilePath(fileName);
    if (!section && !key && !value) {
        // The "flush" call: every write outside a batch is on disk already.
        ThreadBatch* batch = path.empty() ? nullptr : OpenBatch(path);
        return batch ? CommitBatch(path, *batch) : TRUE;
    }
    if (!section || path.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A name that would break the file's lines could add keys or sections of its own: refused.
    // A value may hold anything a file name can (line breaks, blanks at its ends, quotes): the
    // ones that the plain form would not give back are written quoted and escaped.
    if (HasAny(section, "\r\n]") || (key && HasAny(key, "\r\n="))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ProfileWrite write{section, key != nullptr, key ? key : "", value != nullptr,
                       value ? ktwin32::EncodeValue(value) : ""};
    if (ThreadBatch* batch = OpenBatch(path)) {
        // Kept even when it changes nothing here: another writer may change the key before the
        // batch is put on disk, and this write must still win then.
        Apply(*batch->document, write);
        batch->writes.push_back(std::move(write));
        return TRUE;
    }
    return WriteThrough(path, {write});
}

DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName)
{
    return GetPrivateProfileStringA(nullptr, nullptr, nullptr, buffer, size, fileName);
}

namespace ktwin32 {

ProfileWriteBatch::ProfileWriteBatch(LPCSTR fileName) : mPath(ProfilePath(fileName))
{
    if (!mPath.empty())
        ++ThreadBatches()[mPath].users;
}

ProfileWriteBatch::~ProfileWriteBatch()
{
    if (mPath.empty())
        return;
    auto& batches = ThreadBatches();
    const auto it = batches.find(mPath);
    if (it == batches.end() || --it->second.users > 0)
        return;
    CommitBatch(mPath, it->second); // a failure keeps the previous file whole
    batches.erase(it);
}

} // namespace ktwin32
