// The resource chain and the look-ups of strings, bitmaps, icons, cursors and raw data.
#include "platform/user/Resources.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <strings.h>

#include "platform/user/GdiObjects.h"
#include "platform/win32/HResult.h"
#include "platform/user/Styles.h"

namespace {

// The tables are not owned: each must outlive its registration.
struct Chain {
    std::vector<const KtResourceModule*> modules; // with ChainMutex(): in registration order
};

std::mutex& ChainMutex()
{
    // Never deleted, so modules that unregister while the process exits still find a working
    // mutex; the chain is kept the same way.
    static auto* mutex = new std::mutex;
    return *mutex;
}

Chain& GetChain()
{
    static auto* chain = new Chain;
    return *chain;
}

// The search order: the program's tables, then the libraries' in load order.
std::vector<const KtResourceModule*> Ordered()
{
    // Two passes keep registration order within each group: library A, program P, library B gives
    // P, A, B. The result is a copy, so callers search it without holding the lock.
    std::lock_guard lock(ChainMutex());
    std::vector<const KtResourceModule*> result;
    for (const KtResourceModule* m : GetChain().modules)
        if (m->program)
            result.push_back(m);
    for (const KtResourceModule* m : GetChain().modules)
        if (!m->program)
            result.push_back(m);
    return result;
}

// An instance handle is the address of its table. The handle is only compared, not dereferenced,
// so null or an unknown value simply gives null.
const KtResourceModule* ModuleOf(HINSTANCE instance)
{
    std::lock_guard lock(ChainMutex());
    for (const KtResourceModule* m : GetChain().modules)
        if (reinterpret_cast<HINSTANCE>(const_cast<KtResourceModule*>(m)) == instance)
            return m;
    return nullptr;
}

// Decides one half of a match, for a type or a name. The number 101 and the text "#101" both match
// id 101 of an entry without a name; other text is compared with the entry's name, ignoring case.
bool NameMatches(LPCSTR wanted, WORD id, const char* name)
{
    // Tested first because such a value is a number in a pointer's place, and reading wanted[0]
    // would fault.
    if (IS_INTRESOURCE(wanted))
        return name == nullptr && id == static_cast<WORD>(reinterpret_cast<uintptr_t>(wanted));
    if (wanted[0] == '#')
        return name == nullptr && id == static_cast<WORD>(std::atoi(wanted + 1));
    return name != nullptr && strcasecmp(name, wanted) == 0;
}

const KtResourceEntry* FindIn(const KtResourceModule* module, LPCSTR name, LPCSTR type)
{
    for (size_t i = 0; i < module->count; ++i) {
        const KtResourceEntry& e = module->entries[i];
        if (NameMatches(type, e.type, e.typeName) && NameMatches(name, e.id, e.name))
            return &e;
    }
    return nullptr;
}

// The search behind every look-up here: a registered instance limits it to that table, and any
// other value, null included, searches the whole chain, where the first match wins. A program's
// entry therefore hides a library's with the same type and name.
const KtResourceEntry* Find(HINSTANCE instance, LPCSTR name, LPCSTR type,
                            const KtResourceModule** where = nullptr)
{
    // MAKEINTRESOURCEA(0) is also null, so number 0 is never found. This exit leaves the last
    // error as it was.
    if (name == nullptr || type == nullptr)
        return nullptr;
    std::vector<const KtResourceModule*> modules;
    if (const KtResourceModule* only = ModuleOf(instance))
        modules.push_back(only);
    else
        modules = Ordered();
    for (const KtResourceModule* module : modules) {
        if (const KtResourceEntry* e = FindIn(module, name, type)) {
            if (where != nullptr)
                *where = module;
            return e;
        }
    }
    SetLastError(1814); // ERROR_RESOURCE_NAME_NOT_FOUND
    return nullptr;
}

QImage ImageFromBytes(const KtResourceEntry* e, const char* format)
{
    // Lets LoadBitmapA pass on a failed look-up unchecked; data that can't be decoded gives a null
    // image too.
    if (e == nullptr)
        return QImage();
    QImage image;
    image.loadFromData(static_cast<const uchar*>(e->data), static_cast<int>(e->size), format);
    return image;
}

// Picks the image nearest to the wanted size out of an icon file.
QImage ImageFromIconBytes(const QByteArray& bytes, int wanted)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ICO");
    QImage best;
    // At least one read is tried, even if the reader reports no image count.
    for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        QImage image = reader.read();
        if (image.isNull())
            continue;
        // The nearest width wins, and at equal width the deeper colour. For a wanted 32, images of
        // 16, 48 and 32 go: take 16, keep it against 48 (both are 16 off), then take 32.
        if (best.isNull() || std::abs(image.width() - wanted) < std::abs(best.width() - wanted) ||
            (image.width() == best.width() && image.depth() > best.depth()))
            best = image;
    }
    return best;
}

} // namespace

HINSTANCE RegisterResourceModule(const KtResourceModule* module)
{
    std::lock_guard lock(ChainMutex());
    auto& modules = GetChain().modules;
    // A repeated registration adds nothing, so one unregistration is enough to remove the table.
    if (std::find(modules.begin(), modules.end(), module) == modules.end())
        modules.push_back(module);
    return reinterpret_cast<HINSTANCE>(const_cast<KtResourceModule*>(module));
}

void UnregisterResourceModule(const KtResourceModule* module)
{
    std::lock_guard lock(ChainMutex());
    std::erase(GetChain().modules, module);
}

HINSTANCE GetResourceModule(const char* moduleName)
{
    if (moduleName == nullptr)
        return nullptr;
    // The comparison ignores case but needs the whole name; paths and extensions are stripped by
    // FindResourceModuleByName.
    for (const KtResourceModule* m : Ordered())
        if (strcasecmp(m->moduleName, moduleName) == 0)
            return reinterpret_cast<HINSTANCE>(const_cast<KtResourceModule*>(m));
    return nullptr;
}

std::vector<HINSTANCE> ResourceChain()
{
    std::vector<HINSTANCE> result;
    for (const KtResourceModule* m : Ordered())
        result.push_back(reinterpret_cast<HINSTANCE>(const_cast<KtResourceModule*>(m)));
    return result;
}

HINSTANCE FindResourceModule(LPCSTR name, LPCSTR type)
{
    const KtResourceModule* where = nullptr;
    // The null instance makes Find search the whole chain and report in where which table had the
    // match.
    if (Find(nullptr, name, type, &where) == nullptr)
        return nullptr;
    return reinterpret_cast<HINSTANCE>(const_cast<KtResourceModule*>(where));
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type)
{
    // The handle is the entry's own address, which SizeofResource and LockResource cast back.
    return reinterpret_cast<HRSRC>(const_cast<KtResourceEntry*>(Find(module, name, type)));
}

HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    // The entry itself stands for the loaded resource; LockResource gives its data.
    return resource;
}

LPVOID LockResource(HGLOBAL data)
{
    const auto* entry = static_cast<const KtResourceEntry*>(data);
    // The cast only fits the Win32 signature: the data is the module's constant table, and callers
    // must not write to it.
    return entry != nullptr ? const_cast<void*>(entry->data) : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource)
{
    const auto* entry = reinterpret_cast<const KtResourceEntry*>(resource);
    return entry != nullptr ? entry->size : 0;
}

// LoadResource allocates nothing, so there is nothing to release; FALSE is this call's success
// value in Win32.
BOOL FreeResource(HGLOBAL) { return FALSE; }

std::string LoadResourceString(HINSTANCE instance, UINT id)
{
    const KtResourceEntry* e = Find(instance, MAKEINTRESOURCEA(id), RT_STRING);
    // The length comes from the entry's size, not from a terminator.
    return e != nullptr ? std::string(static_cast<const char*>(e->data), e->size) : std::string();
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    const KtResourceEntry* e = Find(instance, MAKEINTRESOURCEA(id), RT_STRING);
    if (e == nullptr) {
        // A missing string still leaves a valid empty text in the buffer.
        buffer[0] = 0;
        return 0;
    }
    // One byte is reserved for the terminator: a 7-byte string in a buffer of 5 is cut to 4 bytes,
    // and 4 is returned.
    const int n = std::min<int>(size - 1, static_cast<int>(e->size));
    std::memcpy(buffer, e->data, n);
    buffer[n] = 0;
    return n;
}

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name)
{
    return CreateBitmapFromImage(ImageFromBytes(Find(instance, name, RT_BITMAP), "BMP"));
}

HICON LoadResourceIcon(HINSTANCE instance, LPCSTR name, int size)
{
    const KtResourceEntry* e = Find(instance, name, RT_GROUP_ICON);
    if (e == nullptr)
        return nullptr;
    const QByteArray bytes(static_cast<const char*>(e->data), static_cast<qsizetype>(e->size));
    return CreateIconFromImage(ImageFromIconBytes(bytes, size));
}

HCURSOR LoadResourceCursor(HINSTANCE instance, LPCSTR name)
{
    const KtResourceEntry* e = Find(instance, name, RT_GROUP_CURSOR);
    // A 6-byte header and one 16-byte directory entry must be present before the fixed offsets
    // below are read or written.
    if (e == nullptr || e->size < 6 + 16)
        return nullptr;
    // A cursor file is an icon file with type 2 and the hot spot in the directory entry.
    QByteArray bytes(static_cast<const char*>(e->data), static_cast<qsizetype>(e->size));
    const auto* raw = reinterpret_cast<const BYTE*>(bytes.constData());
    // Two little-endian 16-bit values: bytes 10 and 0 give 10. They must be read before the writes
    // below replace them.
    const int hotX = raw[6 + 4] | (raw[6 + 5] << 8);
    const int hotY = raw[6 + 6] | (raw[6 + 7] << 8);
    // Type 1 makes the data an icon file for the ICO reader. In an icon's directory entry the hot
    // spot's four bytes hold planes and bit count, so they become 1 and 32.
    bytes[2] = 1;
    bytes[6 + 4] = 1;
    bytes[6 + 5] = 0;
    bytes[6 + 6] = 32;
    bytes[6 + 7] = 0;
    return CreateIconFromImage(ImageFromIconBytes(bytes, 32), true, hotX, hotY);
}

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    // A numeric name can't be a path, so it goes to the resource look-up even with
    // LR_LOADFROMFILE.
    if ((flags & LR_LOADFROMFILE) != 0 && name != nullptr && !IS_INTRESOURCE(name)) {
        QImage image(QString::fromUtf8(name));
        if (image.isNull())
            return nullptr;
        // Scaling needs both sizes positive and stretches to exactly cx by cy; otherwise the
        // file's own size is kept.
        if (cx > 0 && cy > 0)
            image = image.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return type == IMAGE_BITMAP
                   ? static_cast<HANDLE>(CreateBitmapFromImage(image))
                   : static_cast<HANDLE>(CreateIconFromImage(image, type == IMAGE_CURSOR));
    }
    switch (type) {
    case IMAGE_BITMAP:
        return LoadBitmapA(instance, name);
    case IMAGE_ICON: {
        const int size = cx > 0 ? cx : ((flags & LR_DEFAULTSIZE) != 0 ? 32 : 32);
        return LoadResourceIcon(instance, name, size);
    }
    case IMAGE_CURSOR:
        return LoadResourceCursor(instance, name);
    default:
        return nullptr;
    }
}

const KtVersionInfo* FindVersionInfo(HINSTANCE instance)
{
    // Version information has the fixed resource number 1. With a null instance the program's
    // block is found first, if it has one.
    const KtResourceEntry* e = Find(instance, MAKEINTRESOURCEA(1), RT_VERSION);
    return e != nullptr ? static_cast<const KtVersionInfo*>(e->data) : nullptr;
}
