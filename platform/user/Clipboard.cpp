// Clipboard format registration and the clipboard's format list.
#include "platform/user/Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <mutex>
#include <string>
#include <vector>

#include "platform/user/RichEditText.h"

namespace {

constexpr UINT kFirstRegistered = 0xC000;
// Leaves room for 0x4000 (16384) names.
constexpr UINT kLastRegistered = 0xFFFF;

struct SRegistry {
    std::mutex mutex;
    // Names are only ever appended; removing or reordering one would change the numbers already
    // handed out.
    std::vector<std::string> names; // guarded by mutex; index = format - kFirstRegistered
};

SRegistry& Registry()
{
    // Never deleted, so code that runs during static destruction can still use it.
    static auto* registry = new SRegistry; // lives to the end of the process
    return *registry;
}

bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The formats the clipboard holds, in the order they are listed.
std::vector<UINT> CurrentFormats()
{
    std::vector<UINT> formats;
    // Drops 0, which a failed registration gives, and duplicates. EnumClipboardFormats depends on
    // that: it finds its place by value, so a repeated format would send it round in a loop.
    auto add = [&formats](UINT format) {
        if (format != 0 && std::find(formats.begin(), formats.end(), format) == formats.end())
            formats.push_back(format);
    };
    const SRichContent content = RichClipboardContent();
    if (!content.rtf.empty()) {
        add(RegisterClipboardFormatA(CF_RTF));
        add(RegisterClipboardFormatA(CF_RTFNOOBJS));
    }
    if (!content.text.empty()) {
        add(CF_TEXT);
        add(CF_UNICODETEXT);
        add(CF_OEMTEXT);
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return formats;
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (mime == nullptr)
        return formats;
    const QStringList types = mime->formats();
    // Taken only now, because RegisterClipboardFormatA, called above, locks the same non-recursive
    // mutex.
    std::lock_guard lock(Registry().mutex);
    const std::vector<std::string>& names = Registry().names;
    for (size_t i = 0; i < names.size(); ++i)
        if (types.contains(QString::fromStdString(names[i]), Qt::CaseInsensitive))
            add(kFirstRegistered + static_cast<UINT>(i));
    return formats;
}

} // namespace

UINT RegisterClipboardFormatA(LPCSTR name)
{
    if (name == nullptr || *name == '\0')
        return 0;
    SRegistry& registry = Registry();
    // Held over both search and append, so two threads cannot register the same name twice.
    std::lock_guard lock(registry.mutex);
    for (size_t i = 0; i < registry.names.size(); ++i)
        if (SameName(registry.names[i], name))
            return kFirstRegistered + static_cast<UINT>(i);
    // The difference is 16383, so this becomes true at 16384 names, when the last one has 0xFFFF.
    if (registry.names.size() > kLastRegistered - kFirstRegistered)
        return 0; // every number is taken
    registry.names.emplace_back(name);
    return kFirstRegistered + static_cast<UINT>(registry.names.size() - 1);
}

int GetClipboardFormatNameA(UINT format, LPSTR buffer, int size)
{
    // A size of 0 has to leave here: size - 1 below would turn into a huge size_t. The format test
    // likewise keeps the index subtraction from wrapping.
    if (buffer == nullptr || size <= 0 || format < kFirstRegistered)
        return 0;
    SRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    const size_t index = format - kFirstRegistered;
    if (index >= registry.names.size())
        return 0;
    const std::string& name = registry.names[index];
    // A name of 9 bytes in a buffer of 5 is cut to 4, and 4 is returned.
    const size_t length = std::min(name.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, name.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    const std::vector<UINT> formats = CurrentFormats();
    return std::find(formats.begin(), formats.end(), format) != formats.end() ? TRUE : FALSE;
}

UINT EnumClipboardFormats(UINT format)
{
    // The list is rebuilt on each call and no position is kept. If the clipboard changes during an
    // enumeration and the given format is gone, the answer is 0, as at the end.
    const std::vector<UINT> formats = CurrentFormats();
    if (format == 0)
        return formats.empty() ? 0 : formats.front();
    auto it = std::find(formats.begin(), formats.end(), format);
    return it == formats.end() || ++it == formats.end() ? 0 : *it;
}

int CountClipboardFormats() { return static_cast<int>(CurrentFormats().size()); }
