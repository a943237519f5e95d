#include "OpenFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unicode/ucnv.h>

#include <array>
#include <mutex>

#include "documents/InputFile.h"
#include "documents/LibreOffice.h"
#include "documents/Messages.h"
#include "documents/OutputFile.h"
#include "text/CodePage936.h"
#include "text/rtf/Rtf.h"

namespace varnel {
namespace {

uchar At(const QByteArray& b, qsizetype i) { return uchar(b[i]); }

// --- kind tests on the first bytes ---------------------------------------------------

// 0x80 0x86 where a code page 936 walk from the start has a character boundary, the
// pair starting at offset 0 to 500. A zero byte ends the walk: such a file is UTF-16.
bool HasProofPair(const QByteArray& b) {
    const qsizetype n = b.size();
    qsizetype i = 0;
    while (i <= 500 && i + 1 <= n - 1) {
        const uchar c = At(b, i);
        if (c == 0) return false;
        if (c == 0x80 && At(b, i + 1) == 0x86) return true;
        i += (c >= 0x81 && c <= 0xFE) ? 2 : 1;
    }
    return false;
}

struct Utf8Check {
    bool valid = true;
    bool multiByte = false;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
Utf8Check CheckUtf8(const QByteArray& b) {
    Utf8Check r;
    const uchar* p = reinterpret_cast<const uchar*>(b.constData());
    const qsizetype n = b.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        uchar lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) len = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            r.valid = false;
            return r;
        }
        if (i + len > n || p[i + 1] < lo || p[i + 1] > hi) {
            r.valid = false;
            return r;
        }
        for (int k = 2; k < len; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) {
                r.valid = false;
                return r;
            }
        r.multiByte = true;
        i += len;
    }
    return r;
}

// The answer of the classic byte-order scan over the first 102 bytes: +1 little-endian,
// -1 big-endian, 0 none.
int ClassicScan(const QByteArray& b) {
    const qsizetype n = b.size();
    for (qsizetype j = 0; j <= 100 && j + 1 <= n - 1; ++j) {
        if (At(b, j) < 0x40 && At(b, j + 1) == 0) return 1;
        if (At(b, j) == 0 && At(b, j + 1) < 0x40) return -1;
    }
    return 0;
}

// How well a byte explains itself as the high byte of a UTF-16 code unit: zero
// (Latin, controls) weighs most, then 0x0F (Tibetan) and 0x4E..0x9F (CJK).
int HighByteWeight(uchar h) {
    if (h == 0) return 2;
    if (h == 0x0F || (h >= 0x4E && h <= 0x9F)) return 1;
    return 0;
}

// Zero bytes among the first 1024 make the file UTF-16; returns +1 little-endian,
// -1 big-endian, 0 not UTF-16.
int Utf16Order(const QByteArray& b) {
    const qsizetype window = qMin<qsizetype>(b.size(), 1024);
    if (!QByteArrayView(b.constData(), window).contains('\0')) return 0;
    int le = 0, be = 0;
    for (qsizetype j = 0; j + 1 < window; j += 2) {
        be += HighByteWeight(At(b, j));
        le += HighByteWeight(At(b, j + 1));
    }
    if (le > be) return 1;
    if (be > le) return -1;
    const int classic = ClassicScan(b);
    return classic != 0 ? classic : 1;
}

QString Utf16(const QByteArray& b, qsizetype from, bool bigEndian) {
    const qsizetype units = qMax<qsizetype>(0, (b.size() - from) / 2);
    QString s(units, Qt::Uninitialized);
    const uchar* p = reinterpret_cast<const uchar*>(b.constData()) + from;
    char16_t* out = reinterpret_cast<char16_t*>(s.data());
    for (qsizetype i = 0; i < units; ++i) {
        const uchar first = p[2 * i], second = p[2 * i + 1];
        out[i] = bigEndian ? char16_t((first << 8) | second) : char16_t(first | (second << 8));
    }
    return s;
}

// Code page 936 two-byte characters by lead and trail byte (lead 0x80..0xFF);
// U+FFFD where the pair is not a character.
const std::array<char16_t, 128 * 256>& PairTable() {
    static std::array<char16_t, 128 * 256> table;
    static std::once_flag once;
    std::call_once(once, [] {
        table.fill(0xFFFD);
        UErrorCode e = U_ZERO_ERROR;
        UConverter* c = ucnv_open("windows-936", &e);
        if (U_FAILURE(e) || !c) return;
        ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &e);
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const char in[2] = {char(lead), char(trail)};
                UChar out[4];
                e = U_ZERO_ERROR;
                ucnv_resetToUnicode(c);
                const int32_t n = ucnv_toUChars(c, out, 4, in, 2, &e);
                if (U_SUCCESS(e) && n == 1) table[(lead - 0x80) * 256 + trail] = out[0];
            }
        ucnv_close(c);
    });
    return table;
}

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
    if (r.endedEarly && !HasText(r.text)) {
        *f = {36, name, QStringLiteral("the document ends before any of its text")};
        return false;
    }
    d->content = std::move(r.text);
    d->endedEarly = r.endedEarly;
    return true;
}

bool ReadThroughOffice(const QByteArray& bytes, NameKind k, int timeoutMs, Decoded* d, Failure* f,
                       const QString& name) {
    if (!OfficeCanRead(bytes, k)) {
        *f = {55, name, QStringLiteral("not a Word or OpenDocument file (damaged, or another kind of file)")};
        return false;
    }
    const QString ext = k == NameKind::Doc ? QStringLiteral("doc")
                        : k == NameKind::Docx ? QStringLiteral("docx") : QStringLiteral("odt");
    const OfficeRoundTrip office = RoundTripThroughOffice(
        ext, [&](OutputFile& out) { out.write(bytes); }, QStringLiteral("rtf"), timeoutMs);
    if (!office.ok) {
        if (office.missing) *f = {31, QString(), office.error};
        else *f = {32, office.error, office.error};
        return false;
    }
    rtf::ReadResult rr = rtf::ReadRtf(office.bytes);
    if (!rr.ok) {
        *f = {32, rr.error, QStringLiteral("the converted document is not readable: ") + rr.error};
        return false;
    }
    d->content = std::move(rr.text);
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

// What a rich document that opened says besides its kind.
void NoteRich(Session& s, const Decoded& d, const QString& name, OpenOutcome* r) {
    if (d.endedEarly) {
        r->endedEarly = true;
        r->warning = EndedEarlyText();
        // Until the interface tables carry this line, its English words stand in.
        s.ShowStatusMessage(kEndedEarlyLine,
                            s.InterfaceText(kEndedEarlyLine).isEmpty() ? EndedEarlyText() + QStringLiteral(": ") + name
                                                                       : name);
    } else if (!HasText(d.content)) {
        r->warning = NoTextText();
    }
}

}  // namespace

int TextKindStatusLine(TextKind k) {
    switch (k) {
    case TextKind::Proof: return 52;
    case TextKind::Utf16LeMark: return 58;
    case TextKind::Utf16BeMark: return 59;
    case TextKind::Utf8Mark:
    case TextKind::Utf8: return 60;
    case TextKind::Utf16Le: return 61;
    case TextKind::Utf16Be: return 62;
    case TextKind::Gbk: return 63;
    }
    return 63;
}

TextKind ClassifyTextBytes(const QByteArray& b) {
    const qsizetype n = b.size();
    if (n >= 2 && At(b, 0) == 0xFF && At(b, 1) == 0xFE) return TextKind::Utf16LeMark;
    if (n >= 2 && At(b, 0) == 0xFE && At(b, 1) == 0xFF) return TextKind::Utf16BeMark;
    if (n >= 3 && b.startsWith("\xEF\xBB\xBF")) return TextKind::Utf8Mark;
    if (HasProofPair(b)) {
        // A proof pair at a boundary can sit inside valid UTF-8 (U+5006 is E5 80 86);
        // a proof file itself is never valid UTF-8.
        const Utf8Check u = CheckUtf8(b);
        if (!(u.valid && u.multiByte)) return TextKind::Proof;
    }
    if (const int order = Utf16Order(b)) return order > 0 ? TextKind::Utf16Le : TextKind::Utf16Be;
    const Utf8Check u = CheckUtf8(b);
    if (u.valid && u.multiByte) return TextKind::Utf8;
    return TextKind::Gbk;
}

QString DecodeTextBytes(const QByteArray& b, TextKind k) {
    switch (k) {
    case TextKind::Proof: return DecodeProofFile(b);
    case TextKind::Utf16LeMark: return Utf16(b, 2, false);
    case TextKind::Utf16BeMark: return Utf16(b, 2, true);
    case TextKind::Utf8Mark: return QString::fromUtf8(QByteArrayView(b).sliced(3));
    case TextKind::Utf16Le: return Utf16(b, 0, false);
    case TextKind::Utf16Be: return Utf16(b, 0, true);
    case TextKind::Utf8: return QString::fromUtf8(b);
    case TextKind::Gbk: return DecodeGbk(b);
    }
    return {};
}

QString DecodeProofFile(const QByteArray& b) {
    const uchar* p = reinterpret_cast<const uchar*>(b.constData());
    const qsizetype n = b.size();
    QByteArray kept;
    kept.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == 0x80 && i + 1 < n && p[i + 1] == 0x86) {
            ++i;
            continue;
        }
        kept.append(char(p[i]));
    }
    const auto& pairs = PairTable();
    const uchar* q = reinterpret_cast<const uchar*>(kept.constData());
    const qsizetype m = kept.size();
    QString out(m, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    qsizetype len = 0;
    for (qsizetype i = 0; i < m; ++i) {
        if (q[i] < 0x80) {
            o[len++] = q[i];
        } else if (i + 1 < m) {
            o[len++] = pairs[(q[i] - 0x80) * 256 + q[i + 1]];
            ++i;
        } else {
            o[len++] = 0xFFFD;
        }
    }
    out.truncate(len);
    return out;
}

NameKind KindByName(const QString& path) {
    const QString up = path.toUpper();
    if (up.endsWith(u".DOC")) return NameKind::Doc;
    if (up.endsWith(u".DOCX")) return NameKind::Docx;
    if (up.endsWith(u".ODT")) return NameKind::Odt;
    if (up.endsWith(u".RTF")) return NameKind::Rtf;
    return NameKind::Text;
}

OpenOutcome OpenDecodedText(Session& s, QString text, TextKind kind) {
    OpenOutcome r;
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
    s.ShowStatusMessage(line);
    r.ok = true;
    r.statusLine = line;
    return r;
}

OpenOutcome OpenDocumentBytes(Session& s, QByteArray bytes, const QString& name, const OpenOptions& options) {
    const QString shortName = QFileInfo(name).fileName();
    if (bytes.isEmpty()) return Fail(s, {37, shortName, QStringLiteral("the file is empty")});

    OpenOutcome r;
    Decoded d;
    Failure failure;
    NameKind byName = KindByName(name);
    if (options.kindFromContent && byName == NameKind::Text) {
        if (LooksLikeRtf(bytes)) byName = NameKind::Rtf;
        else if (IsOle(bytes)) byName = NameKind::Doc;
        else if (IsZip(bytes)) byName = IsOpenDocument(bytes) ? NameKind::Odt : NameKind::Docx;
    }
    // A Word name on an RTF file (a common way of saving) is read as the RTF it is.
    const bool rtfContent = byName != NameKind::Text && LooksLikeRtf(bytes);
    if (byName == NameKind::Rtf || rtfContent) {
        if (!ReadRich(bytes, &d, &failure, shortName)) return Fail(s, failure);
        PlaceRich(s, d);
        const int line = byName == NameKind::Rtf ? 57 : 56;
        s.ShowStatusMessage(line);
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
        Change(s, s.workText);
        r.detected = DetectLoadedDocument(s);
        s.ShowStatusMessage(56);
        r.ok = true;
        r.rich = true;
        r.statusLine = 56;
        NoteRich(s, d, shortName, &r);
        return r;
    }

    const TextKind kind = ClassifyTextBytes(bytes);
    QString text = StyledText::NormaliseBreaks(DecodeTextBytes(bytes, kind));
    bytes.clear();
    bytes.squeeze();
    return OpenDecodedText(s, std::move(text), kind);
}

OpenOutcome OpenDocumentFile(Session& s, const QString& path, const OpenOptions& options) {
    const QString name = QFileInfo(path).fileName();
    const QByteArray native = QFile::encodeName(path);
    QString why;
    if (!CheckInputFile(native, &why)) return Fail(s, {5, name, why});
    if (options.maxBytes > 0 && QFileInfo(path).size() > options.maxBytes)
        return Fail(s, {30, name, QStringLiteral("larger than 100 MB; use varnel-convert")});
    QByteArray bytes;
    if (!ReadInputFile(native, &bytes, &why)) return Fail(s, {5, name, why});
    return OpenDocumentBytes(s, std::move(bytes), path, options);
}

}  // namespace varnel
