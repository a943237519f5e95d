// varnel-convert --from/--to: one document, or a batch into --out-dir. Documents go
// through the window's Open, the route runner and the window's Save; a plain text
// converted to a plain text skips the document model and streams through the same
// mapping loops, so that large texts cost about their own size in memory.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringEncoder>
#include <QSysInfo>
#include <cstdio>
#include <unistd.h>

#include "Cli.h"
#include "documents/Detection.h"
#include "documents/OpenFile.h"
#include "session/Steps.h"
#include "engine/TextRoute.h"
#include "text/CodePage936.h"

namespace varnel::cli {
namespace {

bool IsTextFormat(OutputFormat f) {
    return f == OutputFormat::Utf8 || f == OutputFormat::Utf16 || f == OutputFormat::Gbk;
}

// Names that the Open reads as documents rather than as text.
bool HasDocumentName(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    return ext == u"rtf" || ext == u"doc" || ext == u"docx" || ext == u"odt";
}

void ApplyMode(Session& s, const Options& o) {
    s.setDedrisVariant(o.dedrisVariant);
    s.setSeparateScripts(o.mode == u"scripts");
    s.setSeparateEncodings(o.mode == u"encodings");
}

// The confirmation the window asks for when the document's font does not fit the
// source: here a warning, and the conversion runs.
void WarnOnFont(const Session& s, const Options& o, const QString& input) {
    const Encoding from = *o.from;
    if (ConfirmTest(from, s.fontBox())) return;
    const bool bzdToTy = from == Encoding::BZD && *o.to == Encoding::TY;
    if (s.separateEncodings() && !bzdToTy) return;
    Error(QStringLiteral("%1: the document's font \"%2\" does not fit the source encoding %3; converting anyway")
              .arg(input, s.fontBox(), EncodingCode(from)));
}

// Writes text pieces to a file in a text format; the file appears only on commit.
class TextWriter {
public:
    TextWriter(const QString& path, OutputFormat format) : file_(path), format_(format) {}
    bool open(QString* error) {
        if (!file_.open(QIODevice::WriteOnly)) {
            *error = file_.errorString();
            return false;
        }
        if (format_ == OutputFormat::Utf16) write(QByteArray("\xFF\xFE", 2));
        return true;
    }
    void add(QStringView piece) {
        switch (format_) {
        case OutputFormat::Utf16:
            if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
                write(QByteArray::fromRawData(reinterpret_cast<const char*>(piece.utf16()), piece.size() * 2));
            } else {
                QByteArray b(piece.size() * 2, Qt::Uninitialized);
                for (qsizetype i = 0; i < piece.size(); ++i) {
                    b[2 * i] = char(piece[i].unicode() & 0xFF);
                    b[2 * i + 1] = char(piece[i].unicode() >> 8);
                }
                write(b);
            }
            break;
        case OutputFormat::Utf8:
            write(utf8_.encode(piece));
            break;
        default: {
            // Code page 936 per piece; a high surrogate at the end waits for its partner.
            QString s = carry_ + piece.toString();
            carry_.clear();
            if (!s.isEmpty() && s.back().isHighSurrogate()) {
                carry_ = s.back();
                s.chop(1);
            }
            int lost = 0;
            write(EncodeGbk(s, &lost));
            lost_ += lost;
            break;
        }
        }
    }
    bool commit(QString* error) {
        if (!carry_.isEmpty()) {
            int lost = 0;
            write(EncodeGbk(carry_, &lost));
            lost_ += lost;
        }
        if (failed_ || !file_.commit()) {
            *error = file_.errorString();
            file_.cancelWriting();
            return false;
        }
        return true;
    }
    int lost() const { return lost_; }

private:
    void write(const QByteArray& b) {
        if (!failed_ && !b.isEmpty() && file_.write(b) != b.size()) failed_ = true;
    }
    QSaveFile file_;
    OutputFormat format_;
    QStringEncoder utf8_{QStringEncoder::Utf8};
    QString carry_;
    int lost_ = 0;
    bool failed_ = false;
};

// The source encoding that the Open would detect, for the font warning: detection
// looks at the start of the text only.
void DetectForWarning(Session& s, const QString& prefix, TextKind kind) {
    s.workText = prefix;
    switch (kind) {
    case TextKind::Gbk:
        LoadPlainText(s);
        break;
    case TextKind::Utf8:
    case TextKind::Utf8Mark:
        s.editor().setText(prefix);
        DetectLoadedDocument(s);
        break;
    default:
        LoadDecodedText(s);
        break;
    }
}

enum class Streamed { No, Done };

// Text in, text out: decode, convert and encode without building a document. Returns
// No (nothing written) when the input or the route needs the document path.
Streamed StreamText(const Options& o, const QString& input, const QString& output, OutputFormat format, int* code,
                    QString* error) {
    const bool separating = o.mode != u"plain";
    if (!CanRunTextRoute(*o.from, *o.to, separating)) return Streamed::No;
    // The file is mapped, not copied; UTF-16 little-endian with mark is read in place.
    QFile f(input);
    if (!f.open(QIODevice::ReadOnly) || f.size() == 0) return Streamed::No;
    const uchar* mapped = f.map(0, f.size());
    QByteArray bytes = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), f.size()) : f.readAll();
    if (bytes.isEmpty() || bytes.startsWith("{\\rtf")) return Streamed::No;
    const TextKind kind = ClassifyTextBytes(bytes);
    if (kind == TextKind::Proof) return Streamed::No;

    QString decoded;
    QStringView text;
    if (kind == TextKind::Utf16LeMark && QSysInfo::ByteOrder == QSysInfo::LittleEndian &&
        (quintptr(bytes.constData()) & 1) == 0) {
        text = QStringView(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    } else {
        qsizetype undecodable = 0;
        decoded = DecodeTextBytes(bytes, kind, &undecodable);
        text = decoded;
        if (undecodable > 0) Error(input + QStringLiteral(": ") + UndecodableBytesMessage(undecodable));
    }
    // Lone CR or LF become CR LF, as in a document.
    if (StyledText::HasLoneBreak(text)) {
        decoded = StyledText::NormaliseBreaks(text.toString());
        text = decoded;
    }

    {
        Session probe;
        DetectForWarning(probe, StyledText::NormaliseBreaks(text.left(4 * kExaminedPrefix).toString()), kind);
        ApplyMode(probe, o);
        WarnOnFont(probe, o, input);
    }

    TextWriter writer(output, format);
    if (!writer.open(error)) {
        *error = output + QStringLiteral(": ") + *error;
        *code = kExitFailed;
        return Streamed::Done;
    }
    RunTextRoute(text, *o.from, *o.to, separating, [&](QStringView piece) { writer.add(piece); });
    if (!writer.commit(error)) {
        *error = output + QStringLiteral(": ") + *error;
        *code = kExitFailed;
        return Streamed::Done;
    }
    if (writer.lost() > 0)
        Error(QStringLiteral("%1: %2 characters cannot be held by code page 936 and were written as \"?\"")
                  .arg(output)
                  .arg(writer.lost()));
    *code = kExitOk;
    return Streamed::Done;
}

int ConvertOne(const Options& o, const QString& input, const QString& output, OutputFormat format, QString* error) {
    if (!QFileInfo(input).isFile()) {
        *error = input + QStringLiteral(": no such file");
        return kExitFailed;
    }
    if (!o.hasSelection && IsTextFormat(format) && !HasDocumentName(input)) {
        int code = kExitOk;
        if (StreamText(o, input, output, format, &code, error) == Streamed::Done) return code;
    }

    Session s;
    const OpenOutcome opened = OpenDocumentFile(s, input, OpenOptions{0, 120000});
    if (!opened.ok) {
        *error = input + QStringLiteral(": ") + opened.error;
        return kExitFailed;
    }
    if (opened.undecodableBytes > 0) Error(input + QStringLiteral(": ") + UndecodableBytesMessage(opened.undecodableBytes));
    if (IsFontFamily(*o.from) && !opened.rich) {
        *error = input + QStringLiteral(": a plain text carries no fonts; --from %1 needs a rich-text input")
                             .arg(EncodingCode(*o.from));
        return kExitUsage;
    }
    ApplyMode(s, o);
    DocumentBox& e = s.editor();
    if (o.hasSelection) {
        e.setSelection(o.selStart, o.selLength);
        if (e.selLength() == 0) {
            *error = input + QStringLiteral(": the selection %1:%2 holds no character of the document")
                                 .arg(o.selStart)
                                 .arg(o.selLength);
            return kExitUsage;
        }
        s.selectionOnly = true;
    } else {
        s.selectionOnly = false;
    }
    CaptureText(s, e);
    WarnOnFont(s, o, input);
    s.setSourceChoice(EncodingIndex(*o.from));
    s.setTargetChoice(EncodingIndex(*o.to));
    if (!RunRoute(s, *o.from, *o.to)) {
        *error = QStringLiteral("no route from %1 to %2").arg(EncodingCode(*o.from), EncodingCode(*o.to));
        return kExitUsage;
    }
    Options withFormat = o;
    withFormat.format = format;
    if (!WriteOutput(s, output, withFormat, error)) return kExitFailed;
    return kExitOk;
}

QString AbsolutePath(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

int RunBatch(const Options& o) {
    const QDir dir(o.outDir);
    if (!dir.exists() && !QDir().mkpath(o.outDir)) {
        Error(o.outDir + QStringLiteral(": cannot create the folder"));
        return kExitFailed;
    }
    QSet<QString> inputs;
    for (const QString& in : o.inputs) inputs.insert(AbsolutePath(in));
    QSet<QString> written;
    const bool bar = isatty(fileno(stderr));
    int failed = 0;
    const int total = int(o.inputs.size());
    for (int i = 0; i < total; ++i) {
        const QString& in = o.inputs[i];
        const OutputFormat format = o.format ? *o.format : FormatFromPath(in);
        const QString out = dir.filePath(QFileInfo(in).completeBaseName() + u'.' + FormatExtension(format));
        const QString outAbs = AbsolutePath(out);
        QString error;
        int code;
        if (inputs.contains(outAbs)) {
            error = in + QStringLiteral(": the output %1 would overwrite an input").arg(out);
            code = kExitFailed;
        } else if (written.contains(outAbs)) {
            error = in + QStringLiteral(": the output %1 was already written for another input").arg(out);
            code = kExitFailed;
        } else {
            code = ConvertOne(o, in, out, format, &error);
            if (code == kExitOk) written.insert(outAbs);
        }
        if (bar) std::fputs("\r\x1b[K", stderr);
        if (code != kExitOk) {
            ++failed;
            Error(error);
        }
        if (bar) {
            const int width = 30;
            const int filled = (i + 1) * width / total;
            std::fprintf(stderr, "[%s%s] %d/%d", QByteArray(filled, '#').constData(),
                         QByteArray(width - filled, ' ').constData(), i + 1, total);
            std::fflush(stderr);
        }
    }
    if (bar) std::fputs("\n", stderr);
    return failed ? kExitFailed : kExitOk;
}

}  // namespace

int RunConvert(const Options& o) {
    if (!o.outDir.isEmpty()) return RunBatch(o);
    const OutputFormat format = o.format ? *o.format : FormatFromPath(o.output);
    QString error;
    const int code = ConvertOne(o, o.inputs.value(0), o.output, format, &error);
    if (code != kExitOk) Error(error);
    return code;
}

}  // namespace varnel::cli
