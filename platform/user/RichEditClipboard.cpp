// The rich edit control's clipboard: the selection as text and RTF on Qt's clipboard (and in
// the process, for a program without a desktop), and clipboard or drop content read back.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/user/RichEditText.h"

namespace {

// Also the first type tried when reading, ahead of "application/rtf".
constexpr const char* kRtfMime = "text/rtf";

// Allocated once on first use and not deleted, so it stays valid during static destruction at
// program end.
SRichContent& FallbackClipboard()
{
    static auto* clipboard =
        new SRichContent; // user-interface thread: the clipboard without a desktop
    return *clipboard;
}

// The cast gives null both for no application object and for a plain QCoreApplication, so callers
// must expect null.
QClipboard* QtClipboard()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr
               ? QApplication::clipboard()
               : nullptr;
}

} // namespace

SRichContent RichContentOfSelection(const QTextCursor& cursor, const QTextCharFormat& defaults)
{
    const QTextDocument& document = *cursor.document();
    return {RichPlainText(document, cursor.selectionStart(), cursor.selectionEnd()),
            WriteRichText(document, cursor.selectionStart(), cursor.selectionEnd(), defaults)};
}

// The caller gets a new object and must delete it or hand it on, as CopyRichContent does to
// QClipboard, which takes ownership.
QMimeData* RichMimeOf(const SRichContent& content)
{
    auto* mime = new QMimeData;
    mime->setText(QString::fromStdString(content.text));
    mime->setData(kRtfMime,
                  QByteArray(content.rtf.data(), static_cast<qsizetype>(content.rtf.size())));
    return mime;
}

bool RichMimeHasContent(const QMimeData& mime)
{
    return mime.hasText() || mime.hasFormat(kRtfMime) || mime.hasFormat("application/rtf");
}

SRichContent RichContentOfMime(const QMimeData& mime)
{
    SRichContent content;
    // The first RTF type present wins, even when its data is empty; text is read as well, so both
    // forms may be filled.
    for (const char* type : {kRtfMime, "application/rtf"})
        if (mime.hasFormat(type)) {
            content.rtf = mime.data(type).toStdString();
            break;
        }
    content.text = mime.text().toStdString();
    return content;
}

void CopyRichContent(const SRichContent& content)
{
    // Stored even when there is a Qt clipboard, because RichClipboardContent falls back to it.
    FallbackClipboard() = content;
    if (QClipboard* clipboard = QtClipboard())
        clipboard->setMimeData(RichMimeOf(content));
}

// Qt's clipboard counts only when it yields text or RTF; with neither, such as a picture alone,
// the in-process copy answers.
SRichContent RichClipboardContent()
{
    if (QClipboard* clipboard = QtClipboard())
        if (const QMimeData* mime = clipboard->mimeData()) {
            SRichContent content = RichContentOfMime(*mime);
            if (!content.text.empty() || !content.rtf.empty())
                return content;
        }
    return FallbackClipboard();
}

void InsertRichContent(QTextCursor& cursor, const SRichContent& content,
                       const QTextCharFormat& defaults)
{
    // RTF is preferred because it carries formatting. When there is none or ReadRichText returns
    // false, the plain text goes in with the format found at the selection.
    if (!content.rtf.empty() && ReadRichText(content.rtf, cursor, defaults))
        return;
    cursor.insertText(RichTextOfBytes(content.text), RichFormatAtSelection(cursor));
}
