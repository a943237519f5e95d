#include "OpenFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unicode/ucnv.h>

#include <array>
#include <mutex>

#include "documents/BinaryKind.h"
#include "documents/InputFile.h"
#include "documents/LibreOffice.h"
#include "documents/Messages.h"
#include "documents/OfficeFile.h"
#include "text/InterfaceLines.h"
#include "documents/OutputFile.h"
#include "pdf/PdfReader.h"
#include "text/CodePage936.h"
#include "text/rtf/Rtf.h"

namespace varnel {
namespace {

uchar At(const QByteArray& b, qsizetype i) { return uchar(b[i]); }

// --- the open itself ------------------------------------------------------------------

bool LooksLikeRtf(const QByteArray& b) {
    qsizetype i = 0;
    while (i < b.size() && (b[i] == ' ' || b[i] == '\r' || b[i] == '\n' || b[i] == '\t')) ++i;
    return QByteArrayView(b).sliced(i).startsWith("{\\rtf");
}

bool IsOle(const QByteArray& b) { return b.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"); }
bool IsZip(const QByteArray& b) { return b.startsWith("PK\x03\x04"); }
// An OpenDocument package names its type in a first, uncompressed "mimetype" entry.
bool IsOpenDocument(const QByteArray& b) {
    return IsZip(b) && b.mid(30, 8) == "mimetype" && b.mid(38).startsWith("application/vnd.oasis.opendocument");
}

// The header of a compound file (the container of Word 97 documents) names a byte
// order, sector sizes the format allows and a first directory sector inside the file,
// whose first entry is the root. Garbage behind the signature does not, and is not
// handed to LibreOffice, which would import it as text.
bool PlausibleCompoundFile(const QByteArray& b) {
    if (b.size() < 512 || !IsOle(b)) return false;
    auto u16 = [&](quint64 at) { return unsigned(At(b, qsizetype(at))) | unsigned(At(b, qsizetype(at) + 1)) << 8; };
    const unsigned major = u16(0x1A), order = u16(0x1C), shift = u16(0x1E), miniShift = u16(0x20);
    if (order != 0xFFFE || miniShift != 6) return false;
    if (!((major == 3 && shift == 9) || (major == 4 && shift == 12))) return false;
    const quint64 directory = quint64(u16(0x30)) | quint64(u16(0x32)) << 16;
    const quint64 offset = (directory + 1) << shift;
    if (offset + 128 > quint64(b.size())) return false;
    const char16_t root[] = u"Root Entry";
    for (int i = 0; i < 10; ++i)
        if (u16(offset + 2 * i) != root[i]) return false;
    return true;
}

// Whether the content is something the word processor can read: the Word binary
// format, a zipped document (DOCX, ODT), or markup saved with a Word name.
bool OfficeCanRead(const QByteArray& b, NameKind k) {
    if (IsOle(b)) return PlausibleCompoundFile(b);
    if (IsZip(b)) return true;
    if (k != NameKind::Doc) return false;
    qsizetype i = 0;
    if (b.startsWith("\xEF\xBB\xBF")) i = 3;
    while (i < b.size() && (b[i] == ' ' || b[i] == '\r' || b[i] == '\n' || b[i] == '\t')) ++i;
    return i < b.size() && b[i] == '<';
}

// Anything but white space.
bool HasText(const StyledText& t) {
    for (QChar c : t.plainText())
        if (!c.isSpace()) return true;
    return false;
}

struct Decoded {
    StyledText content;
    bool endedEarly = false;  // the RTF stopped before its groups closed
    std::shared_ptr<const rtf::RtfLayout> layout;
};

struct Failure {
    int line = line::kCannotOpen;
    QString detail;
    QString error;
};

bool ReadRich(const QByteArray& bytes, Decoded* d, Failure* f, const QString& name, bool keepLayout) {
    rtf::ReadResult r = keepLayout ? rtf::ReadRtfKeepingLayout(bytes) : rtf::ReadRtf(bytes);
    if (!r.ok) {
        *f = {line::kNotRtf, name, QStringLiteral("not a readable RTF file: ") + r.error};
        return false;
    }
    if (r.endedEarly && !HasText(r.text)) {
        *f = {line::kNotRtf, name, QStringLiteral("the document ends before any of its text")};
        return false;
    }
    d->content = std::move(r.text);
    d->endedEarly = r.endedEarly;
    d->layout = std::move(r.layout);
    return true;
}

bool ReadThroughOffice(const QByteArray& bytes, NameKind k, int timeoutMs, Decoded* d, Failure* f,
                       const QString& name) {
    if (!OfficeCanRead(bytes, k)) {
        *f = {line::kCannotOpenKind, name, QStringLiteral("not a Word or OpenDocument file (damaged, or another kind of file)")};
        return false;
    }
    // Word 2007 and OpenDocument packages are read here; only Word 97 needs LibreOffice.
    if (LooksLikeOfficePackage(bytes)) {
        OfficeText t = ReadOfficeText(bytes);
        if (!t.ok) {
            *f = {line::kCannotOpenKind, name + QStringLiteral(": ") + t.error, t.error};
            return false;
        }
        d->content = std::move(t.text);
        return true;
    }
    const QString ext = k == NameKind::Doc ? QStringLiteral("doc")
                        : k == NameKind::Docx ? QStringLiteral("docx") : QStringLiteral("odt");
    const OfficeRoundTrip office = RoundTripThroughOffice(
        ext, [&](OutputFile& out) { out.write(bytes); }, QStringLiteral("rtf"), timeoutMs);
    if (!office.ok) {
        if (office.missing) *f = {line::kNoLibreOffice, QString(), office.error};
        else *f = {line::kLibreOfficeFailed, office.error, office.error};
        return false;
    }
    rtf::ReadResult rr = rtf::ReadRtf(office.bytes);
    if (!rr.ok) {
        *f = {line::kLibreOfficeFailed, rr.error, QStringLiteral("the converted document is not readable: ") + rr.error};
        return false;
    }
    d->content = std::move(rr.text);
    return true;
}

// The status line's name for a Word or OpenDocument file.
int OfficeKindLine(NameKind kind) {
    return kind == NameKind::Docx ? line::kDocxFile : kind == NameKind::Odt ? line::kOdtFile : line::kDocFile;
}

// Files that are no text at all: a picture, an archive or a program read as 8-bit
// text would show as garbage and be "detected" as an encoding. They are known by the
// signature they start with; anything else opens as text, whatever bytes it holds.
bool LooksBinary(const QByteArray& bytes, TextKind kind) {
    if (kind != TextKind::Gbk && kind != TextKind::Utf8 && kind != TextKind::Utf8Mark) return false;
    return BinaryKindOf(reinterpret_cast<const unsigned char*>(bytes.constData()),
                        size_t(std::min<qsizetype>(bytes.size(), qsizetype(kBinaryKindBytes)))) != nullptr;
}

OpenOutcome Fail(Session& s, const Failure& f) {
    OpenOutcome r;
    r.ok = false;
    r.error = f.error.isEmpty() ? f.detail : f.error;
    r.statusLine = f.line;
    s.status.showMessage(f.line, f.detail);
    return r;
}

// The editor's change after a load runs the font check on the loaded document with
// the caret at its start. The flag is raised only once the content is in place, so
// the result does not depend on when the editor reports its change.
void LoadedFontCheck(Session& s) {
    s.editor().setSelection(0, 0);
    s.doc.fontCheckPending = true;
    CheckEditorFont(s);
}

// Puts a rich document into the editor and WorkText, as the editor's own load does.
void PlaceRich(Session& s, const Decoded& d) {
    s.doc.fontCheckPending = false;
    s.editor().setContent(d.content);
    s.doc.workText = s.editor().text();
    LoadedFontCheck(s);
}

// What a rich document that opened says besides its kind.
void NoteRich(Session& s, const Decoded& d, const QString& name, OpenOutcome* r) {
    if (d.endedEarly) {
        r->endedEarly = true;
        r->warning = EndedEarlyText();
        // Until the interface tables carry this line, its English words stand in.
        s.status.showMessage(kEndedEarlyLine,
                            s.status.text(kEndedEarlyLine).isEmpty() ? EndedEarlyText() + QStringLiteral(": ") + name
                                                                       : name);
    } else if (!HasText(d.content)) {
        r->warning = NoTextText();
    }
}

}  // namespace

NameKind KindByName(const QString& path) {
    const QString up = path.toUpper();
    if (up.endsWith(u".DOC")) return NameKind::Doc;
    if (up.endsWith(u".DOCX")) return NameKind::Docx;
    if (up.endsWith(u".ODT")) return NameKind::Odt;
    if (up.endsWith(u".RTF")) return NameKind::Rtf;
    if (up.endsWith(u".PDF")) return NameKind::Pdf;
    return NameKind::Text;
}

OpenOutcome OpenDecodedText(Session& s, QString text, TextKind kind, qsizetype undecodableBytes) {
    OpenOutcome r;
    r.undecodableBytes = undecodableBytes;
    s.doc.fontCheckPending = true;
    s.doc.workText = std::move(text);
    int line = TextKindStatusLine(kind);
    switch (kind) {
    case TextKind::Proof: {
        r.detected = LoadDecodedText(s);
        const QString font = s.doc.fontBox();
        line = (font == u"A-Tibetan" || font == u"JBHGZWBZ") ? line::kHgProofOpened : line::kFzProofOpened;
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
        s.doc.fontCheckPending = false;
        e.setText(s.doc.workText);
        LoadedFontCheck(s);
        r.detected = DetectLoadedDocument(s);
        e.setSelection(0, e.length());
        e.setSelFontSize(12);
        e.setSelFontName(s.doc.fontBox());
        e.setSelection(0, 0);
        break;
    }
    case TextKind::Gbk:
        r.detected = LoadPlainText(s);
        break;
    }
    if (r.undecodableBytes > 0) s.status.showMessage(kUndecodableBytesLine, QString::number(r.undecodableBytes));
    else s.status.showMessage(line);
    r.ok = true;
    r.statusLine = line;
    return r;
}

OpenOutcome OpenDocumentBytes(Session& s, QByteArray bytes, const QString& name, const OpenOptions& options) {
    const QString shortName = QFileInfo(name).fileName();
    if (bytes.isEmpty()) return Fail(s, {line::kEmptyFile, shortName, QStringLiteral("the file is empty")});

    // What an earlier conversion left unconverted stood in the document replaced now.
    s.doc.lastReport = ConversionReport();
    OpenOutcome r;
    Decoded d;
    Failure failure;
    NameKind byName = KindByName(name);
    if (options.kindFromContent && byName == NameKind::Text) {
        if (LooksLikeRtf(bytes)) byName = NameKind::Rtf;
        else if (IsOle(bytes)) byName = NameKind::Doc;
        else if (IsZip(bytes)) byName = IsOpenDocument(bytes) ? NameKind::Odt : NameKind::Docx;
    }
    PdfReadResult pdf;
    if (byName == NameKind::Pdf || (byName == NameKind::Text && bytes.startsWith("%PDF-"))) {
        // The text layer, each piece in its font; what could not be read is a warning.
        // A file named as text that only starts like a PDF is read as the text it is.
        const OfficeCancelCheck* cancel = CurrentCancelCheck();
        pdf = ReadPdf(bytes, cancel ? *cancel : OfficeCancelCheck());
        if (!pdf.ok && byName == NameKind::Pdf) return Fail(s, {line::kCannotOpenKind, shortName, pdf.error});
    }
    if (pdf.ok) {
        d.content = std::move(pdf.text);
        PlaceRich(s, d);
        r.detected = DetectLoadedDocument(s);
        s.status.showMessage(line::kPdfFile);
        r.ok = r.rich = true;
        r.statusLine = line::kPdfFile;
        NoteRich(s, d, shortName, &r);
        if (!pdf.problems.isEmpty())
            r.warning += (r.warning.isEmpty() ? QString() : QStringLiteral("; ")) +
                         QStringLiteral("not all text could be read:\n") + DescribeProblems(pdf.problems);
        return r;
    }
    // A Word name on an RTF file (a common way of saving) is read as the RTF it is.
    const bool rtfContent = byName != NameKind::Text && LooksLikeRtf(bytes);
    if (byName == NameKind::Rtf || rtfContent) {
        if (!ReadRich(bytes, &d, &failure, shortName, options.keepLayout)) return Fail(s, failure);
        r.rtfLayout = d.layout;
        PlaceRich(s, d);
        const int line = byName == NameKind::Rtf ? line::kRtfFile : OfficeKindLine(byName);
        s.status.showMessage(line);
        r.detected = DetectLoadedDocument(s);
        r.ok = true;
        r.rich = true;
        r.statusLine = line;
        NoteRich(s, d, shortName, &r);
        return r;
    }
    if (byName != NameKind::Text) {
        if (!ReadThroughOffice(bytes, byName, options.officeTimeoutMs, &d, &failure, shortName))
            return Fail(s, failure);
        // The document arrives as a paste would bring it: formatted content, then the
        // paste's detection on its plain text, then the document's own detection.
        PlaceRich(s, d);
        Change(s, s.doc.workText);
        r.detected = DetectLoadedDocument(s);
        const int kindLine = OfficeKindLine(byName);
        s.status.showMessage(kindLine);
        r.ok = true;
        r.rich = true;
        r.statusLine = kindLine;
        NoteRich(s, d, shortName, &r);
        return r;
    }

    const TextKind kind = ClassifyTextBytes(bytes);
    if (LooksBinary(bytes, kind)) return Fail(s, {line::kNotText, shortName, QStringLiteral("not a text document")});
    qsizetype undecodable = 0;
    QString text = StyledText::NormaliseBreaks(DecodeTextBytes(bytes, kind, &undecodable));
    bytes.clear();
    bytes.squeeze();
    return OpenDecodedText(s, std::move(text), kind, undecodable);
}

namespace {

OpenOutcome OpenFileInto(Session& s, const QString& path, const OpenOptions& options) {
    const QString name = QFileInfo(path).fileName();
    const QByteArray native = QFile::encodeName(path);
    QString why;
    if (!CheckInputFile(native, &why)) return Fail(s, {line::kCannotOpen, name, why});
    if (options.maxBytes > 0 && QFileInfo(path).size() > options.maxBytes)
        return Fail(s, {line::kTooLarge, name, QStringLiteral("larger than 100 MB; use varnel-convert")});
    QByteArray bytes;
    if (!ReadInputFile(native, &bytes, &why)) return Fail(s, {line::kCannotOpen, name, why});
    return OpenDocumentBytes(s, std::move(bytes), path, options);
}

// What an open left in a session that worked for this one, placed here: the content
// (prepared for this session's editor) in one operation, caret at 0, then the boxes,
// WorkText, the choices and the status.
void AdoptOpened(Session& s, Session& scratch, std::unique_ptr<PreparedContent> content) {
    s.doc.fontCheckPending = false;  // the content placed now is the opened document, not a paste
    s.editor().adoptContent(std::move(content));
    s.doc.setFontBox(scratch.doc.fontBox());
    s.doc.setSizeBox(scratch.doc.sizeBox());
    s.doc.workText = std::move(scratch.doc.workText);
    s.doc.lastReport = std::move(scratch.doc.lastReport);
    s.doc.fontCheckPending = scratch.doc.fontCheckPending;
    s.choices.setSource(scratch.choices.source());
    s.choices.setTarget(scratch.choices.target());
    s.status.copyFrom(scratch.status);
}

}  // namespace

OpenOutcome OpenDocumentFile(Session& s, const QString& path, const OpenOptions& options) {
    if (!s.runWork) return OpenFileInto(s, path, options);
    // The window: the file is read, decoded and detected in a session of its own on a
    // worker, while the window keeps answering; a failed or cancelled open leaves the
    // document as it was.
    Session scratch;
    scratch.status.setLanguage(s.status.language());
    scratch.doc.setFontBox(s.doc.fontBox());
    scratch.doc.setSizeBox(s.doc.sizeBox());
    scratch.choices.setSource(s.choices.source());
    scratch.choices.setTarget(s.choices.target());
    OpenOutcome out;
    std::unique_ptr<PreparedContent> content;
    const DocumentBox& editor = s.editor();
    s.Run([&](ProgressSink& progress) {
        const OfficeCancelScope cancel([&progress] { return progress.cancelled(); });
        out = OpenFileInto(scratch, path, options);
        if (out.ok && !progress.cancelled()) content = editor.prepareContent(scratch.editor().content());
        if (progress.cancelled()) {
            // Asked to stop while the file was read or made ready (a LibreOffice run
            // stopped for it fails as well): nothing is placed, and the status line
            // says it was cancelled, not that something failed.
            out = OpenOutcome{};
            out.statusLine = line::kCancelled;
            out.error = scratch.status.text(line::kCancelled);
            scratch.status.showMessage(line::kCancelled);
            content.reset();
        }
    });
    if (out.ok) AdoptOpened(s, scratch, std::move(content));
    else s.status.copyFrom(scratch.status);
    return out;
}

}  // namespace varnel
