#include "OpenFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "documents/LibreOffice.h"
#include "text/rtf/Rtf.h"

namespace varnel {
namespace {

// --- the open itself ------------------------------------------------------------------

enum class NameKind { Text, Rtf, Doc, Docx, Odt };

NameKind KindByName(const QString& path) {
    const QString up = path.toUpper();
    if (up.endsWith(u".DOC")) return NameKind::Doc;
    if (up.endsWith(u".DOCX")) return NameKind::Docx;
    if (up.endsWith(u".ODT")) return NameKind::Odt;
    if (up.endsWith(u".RTF")) return NameKind::Rtf;
    return NameKind::Text;
}

bool LooksLikeRtf(const QByteArray& b) {
    qsizetype i = 0;
    while (i < b.size() && (b[i] == ' ' || b[i] == '\r' || b[i] == '\n' || b[i] == '\t')) ++i;
    return QByteArrayView(b).sliced(i).startsWith("{\\rtf");
}

bool IsOle(const QByteArray& b) { return b.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"); }
bool IsZip(const QByteArray& b) { return b.startsWith("PK\x03\x04"); }

// Whether the content is something the word processor can read: the Word binary
// format, a zipped document (DOCX, ODT), or markup saved with a Word name.
bool OfficeCanRead(const QByteArray& b, NameKind k) {
    if (IsOle(b) || IsZip(b)) return true;
    if (k != NameKind::Doc) return false;
    qsizetype i = 0;
    if (b.startsWith("\xEF\xBB\xBF")) i = 3;
    while (i < b.size() && (b[i] == ' ' || b[i] == '\r' || b[i] == '\n' || b[i] == '\t')) ++i;
    return i < b.size() && b[i] == '<';
}

struct Decoded {
    StyledText content;
};

struct Failure {
    int line = 5;
    QString detail;
    QString error;
};

bool ReadRich(const QByteArray& bytes, Decoded* d, Failure* f, const QString& name) {
    rtf::ReadResult r = rtf::ReadRtf(bytes);
    if (!r.ok) {
        *f = {36, name, QStringLiteral("not a readable RTF file: ") + r.error};
        return false;
    }
    d->content = r.text;
    return true;
}

bool ReadThroughOffice(const QString& path, const QByteArray& bytes, NameKind k, int timeoutMs,
                       Decoded* d, Failure* f) {
    const QString name = QFileInfo(path).fileName();
    if (!OfficeCanRead(bytes, k)) {
        *f = {55, name, QStringLiteral("not a Word or OpenDocument file")};
        return false;
    }
    if (!LibreOfficeAvailable()) {
        *f = {31, QString(), QStringLiteral("LibreOffice (soffice) not found; install libreoffice-writer-nogui")};
        return false;
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        *f = {5, name, QStringLiteral("cannot create a temporary folder")};
        return false;
    }
    // The document is converted from a private copy with a plain name, so that the
    // office program neither sees the user's file name nor leaves lock files beside it.
    const QString ext = k == NameKind::Doc ? QStringLiteral("doc")
                        : k == NameKind::Docx ? QStringLiteral("docx") : QStringLiteral("odt");
    const QString copy = QDir(dir.path()).filePath(QStringLiteral("document.") + ext);
    {
        QFile out(copy);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            *f = {5, name, QStringLiteral("cannot write a temporary copy")};
            return false;
        }
    }
    const QString outDir = QDir(dir.path()).filePath(QStringLiteral("out"));
    QDir().mkpath(outDir);
    const OfficeResult r = ConvertWithLibreOffice(copy, QStringLiteral("rtf"), outDir, timeoutMs);
    if (!r.ok) {
        *f = {32, r.error, r.error};
        return false;
    }
    QFile rtfFile(r.outputPath);
    if (!rtfFile.open(QIODevice::ReadOnly)) {
        *f = {32, rtfFile.errorString(), rtfFile.errorString()};
        return false;
    }
    const QByteArray rtfBytes = rtfFile.readAll();
    rtf::ReadResult rr = rtf::ReadRtf(rtfBytes);
    if (!rr.ok) {
        *f = {32, rr.error, QStringLiteral("the converted document is not readable: ") + rr.error};
        return false;
    }
    d->content = rr.text;
    return true;
}

OpenOutcome Fail(Session& s, const Failure& f) {
    OpenOutcome r;
    r.ok = false;
    r.error = f.error.isEmpty() ? f.detail : f.error;
    r.statusLine = f.line;
    s.ShowStatusMessage(f.line, f.detail);
    return r;
}

// The editor's change after a load runs the font check on the loaded document with
// the caret at its start. The flag is raised only once the content is in place, so
// the result does not depend on when the editor reports its change.
void LoadedFontCheck(Session& s) {
    s.editor().setSelection(0, 0);
    s.fontCheckPending = true;
    CheckEditorFont(s);
}

// Puts a rich document into the editor and WorkText, as the editor's own load does.
void PlaceRich(Session& s, const Decoded& d) {
    s.fontCheckPending = false;
    s.editor().setContent(d.content);
    s.workText = s.editor().text();
    LoadedFontCheck(s);
}

}  // namespace

OpenOutcome OpenDocumentFile(Session& s, const QString& path, const OpenOptions& options) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!info.exists()) return Fail(s, {5, name, QStringLiteral("no such file")});
    if (!info.isFile()) return Fail(s, {5, name, QStringLiteral("not a file")});
    if (options.maxBytes > 0 && info.size() > options.maxBytes)
        return Fail(s, {30, name, QStringLiteral("larger than 100 MB; use varnel-convert")});
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return Fail(s, {5, name, f.errorString()});
    QByteArray bytes = f.readAll();
    f.close();
    if (bytes.isEmpty()) return Fail(s, {37, name, QStringLiteral("the file is empty")});

    OpenOutcome r;
    Decoded d;
    Failure failure;
    const NameKind byName = KindByName(path);
    // A Word name on an RTF file (a common way of saving) is read as the RTF it is.
    const bool rtfContent = byName != NameKind::Text && LooksLikeRtf(bytes);
    if (byName == NameKind::Rtf || rtfContent) {
        if (!ReadRich(bytes, &d, &failure, name)) return Fail(s, failure);
        PlaceRich(s, d);
        const int line = byName == NameKind::Rtf ? 57 : 56;
        s.ShowStatusMessage(line);
        r.detected = DetectLoadedDocument(s);
        r.ok = true;
        r.rich = true;
        r.statusLine = line;
        return r;
    }
    if (byName != NameKind::Text) {
        if (!ReadThroughOffice(path, bytes, byName, options.officeTimeoutMs, &d, &failure))
            return Fail(s, failure);
        // The document arrives as a paste would bring it: formatted content, then the
        // paste's detection on its plain text, then the document's own detection.
        PlaceRich(s, d);
        Change(s, s.workText);
        r.detected = DetectLoadedDocument(s);
        s.ShowStatusMessage(56);
        r.ok = true;
        r.rich = true;
        r.statusLine = 56;
        return r;
    }

    const TextKind kind = ClassifyTextBytes(bytes);
    QString text = StyledText::NormaliseBreaks(DecodeTextBytes(bytes, kind, &r.undecodableBytes));
    bytes.clear();
    bytes.squeeze();
    s.fontCheckPending = true;
    s.workText = std::move(text);
    int line = TextKindStatusLine(kind);
    switch (kind) {
    case TextKind::Proof: {
        r.detected = LoadDecodedText(s);
        const QString font = s.fontBox();
        line = (font == u"A-Tibetan" || font == u"JBHGZWBZ") ? 51 : 52;
        break;
    }
    case TextKind::Utf16LeMark:
    case TextKind::Utf16BeMark:
    case TextKind::Utf16Le:
    case TextKind::Utf16Be:
        r.detected = LoadDecodedText(s);
        break;
    case TextKind::Utf8Mark:
    case TextKind::Utf8: {
        DocumentBox& e = s.editor();
        s.fontCheckPending = false;
        e.setText(s.workText);
        LoadedFontCheck(s);
        r.detected = DetectLoadedDocument(s);
        e.setSelection(0, e.length());
        e.setSelFontSize(12);
        e.setSelFontName(s.fontBox());
        e.setSelection(0, 0);
        break;
    }
    case TextKind::Gbk:
        r.detected = LoadPlainText(s);
        break;
    }
    if (r.undecodableBytes > 0) s.ShowStatusMessage(kUndecodableBytesLine, QString::number(r.undecodableBytes));
    else s.ShowStatusMessage(line);
    r.ok = true;
    r.statusLine = line;
    return r;
}

}  // namespace varnel
