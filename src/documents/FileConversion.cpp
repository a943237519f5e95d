#include "documents/FileConversion.h"

#include <QFile>

#include <optional>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "documents/BinaryKind.h"
#include "documents/Detection.h"
#include "documents/Messages.h"
#include "documents/OfficeFile.h"
#include "documents/OpenFile.h"
#include "documents/TextDecoding.h"
#include "documents/TextStream.h"
#include "engine/TextRoute.h"
#include "session/Session.h"
#include "session/Steps.h"

namespace varnel {
namespace {

void ApplyMode(Session& s, const FileConversion& c) {
    s.choices.setDedrisVariant(c.dedrisVariant);
    s.choices.markConverted = c.markConverted;
    s.choices.setSeparateScripts(c.mode == ConversionMode::SeparateScripts);
    s.choices.setSeparateEncodings(c.mode == ConversionMode::SeparateEncodings);
}

// The confirmation the window asks for when the document's font does not fit the
// source: here a warning, and the conversion runs. A plain text carries no font of
// its own, so it is never warned about.
void WarnOnFont(const Session& s, const FileConversion& c, const QByteArray& input, const FileWarnings& warn) {
    const QString why = FontMisfitMessage(c.from, c.to, s.choices.mode(), s.doc.fontBox());
    if (!why.isEmpty()) warn(InputDisplayName(input) + QStringLiteral(": ") + why);
}

TextMode ModeOf(const FileConversion& c) {
    switch (c.mode) {
    case ConversionMode::SeparateScripts: return TextMode::Scripts;
    case ConversionMode::SeparateEncodings: return TextMode::Encodings;
    case ConversionMode::Plain: break;
    }
    return TextMode::Plain;
}

// Whether the text -> text stream can give what the document path would: a plain text
// in (read from a file), a text format out, the whole document, and a route on text
// alone (for the font-aware modes of a legacy source, once the text's font is known).
// A PDF under a text's name is still a PDF: it is read as a document.
bool StartsLikePdf(const QByteArray& input) {
    QFile f(QString::fromLocal8Bit(input));
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

bool CanStream(const FileConversion& c, const QByteArray& input, OutputFormat format) {
    return !c.hasSelection && IsTextFormat(format) && input != "-" &&
           KindByName(QString::fromLocal8Bit(input)) == NameKind::Text && !StartsLikePdf(input) &&
           CanRunTextRoute(c.from, c.to, ModeOf(c), QStringLiteral("any font"));
}

// The one font that opening the text gives all of it, found by reading it once as
// detection does; empty when the open would give it several (Unicode Tibetan shown
// in one font and the rest in another).
QString FontOfText(InputReader& reader, QString* error) {
    TextStream text;
    if (!text.open(reader, error)) return {};
    QString piece;
    while (text.next(&piece)) {
    }
    if (!text.error().isEmpty()) {
        *error = text.error();
        return {};
    }
    Session probe;
    OpenDecodedText(probe, text.detectionSample(), text.kind());
    const StyledText& content = probe.editor().content();
    for (qsizetype i = 1; i < content.runCount(); ++i)
        if (content.runFormatNumber(i) != content.runFormatNumber(0)) return {};
    return content.runCount() ? content.runFormat(0).font : probe.editor().defaultFormat().font;
}

// Whether the text that went into the conversion came out unchanged, compared as it
// streams: what one side has given beyond the other waits for the other to catch up.
class SameText {
public:
    void in(QStringView piece) { take(piece, inAhead_, outAhead_); }
    void out(QStringView piece) { take(piece, outAhead_, inAhead_); }
    bool same() const { return !differ_ && inAhead_.isEmpty() && outAhead_.isEmpty(); }

private:
    void take(QStringView piece, QString& ahead, QString& other) {
        if (differ_) return;
        if (other.isEmpty()) {
            ahead += piece;
            return;
        }
        const qsizetype n = std::min(piece.size(), other.size());
        if (QStringView(other).left(n) != piece.left(n)) {
            differ_ = true;
            inAhead_.clear();
            outAhead_.clear();
            return;
        }
        other.remove(0, n);
        ahead += piece.mid(n);
    }
    QString inAhead_, outAhead_;
    bool differ_ = false;
};

// The encoding detection finds, when it is one that --from takes.
std::optional<Encoding> DetectedEncoding(Detected d) {
    switch (d) {
    case Detected::Empty:
    case Detected::None:
    case Detected::Chinese: return std::nullopt;
    default: break;
    }
    return EncodingByCodeLoose(DetectedName(d));
}

// A conversion that changed nothing while the text reads as another encoding: the
// source was most likely chosen wrongly. Returns the message, or empty.
QString NothingConverted(const FileConversion& c, const QByteArray& input, Detected detected) {
    if (c.force) return {};
    const QString why = NothingConvertedMessage(c.from, c.to, detected);
    return why.isEmpty() ? why : InputDisplayName(input) + QStringLiteral(": ") + why;
}

// Bytes that are plainly no text (an image, an archive, a program) given to be read
// as a text. Returns the message, or empty.
QString BinaryRefusal(const QByteArray& input, const char* bytes, qsizetype size, bool documentsAllowed) {
    const char* kind = BinaryKindOf(reinterpret_cast<const unsigned char*>(bytes), size_t(size), documentsAllowed);
    if (!kind) return {};
    return QStringLiteral("%1: looks like %2, not a text or a document; not converted")
        .arg(InputDisplayName(input), QString::fromLatin1(kind));
}

// The first bytes of a file read as a text by its name.
QString BinaryFileRefusal(const QByteArray& input) {
    if (input == "-" || KindByName(QString::fromLocal8Bit(input)) != NameKind::Text) return {};
    const int fd = ::open(input.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};  // the reading says why
    char head[kBinaryKindBytes];
    ssize_t n;
    do n = ::pread(fd, head, sizeof head, 0);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    return n > 0 ? BinaryRefusal(input, head, n, false) : QString();
}

FileConversionOutcome Failed(FileFailure failure, const QString& error) {
    FileConversionOutcome r;
    r.code = failure == FileFailure::Arguments ? 2 : 1;
    r.failure = failure;
    r.error = error;
    return r;
}

enum class Streamed { Done, NotPossible };

Streamed StreamText(const FileConversion& c, const QByteArray& input, OutputFile& out, const QByteArray& output,
                    OutputFormat format, const FileWarnings& warn, const BeforeCommit& beforeCommit,
                    FileConversionOutcome* r) {
    *r = Failed(FileFailure::Input, {});
    InputReader reader;
    QString error;
    const QString inName = InputDisplayName(input);
    if (!reader.open(input, &error)) {
        r->error = inName + QStringLiteral(": ") + error;
        return Streamed::Done;
    }
    QString font;
    if (IsLegacyEncoding(c.from) && ModeOf(c) != TextMode::Plain) {
        font = FontOfText(reader, &error);
        if (!error.isEmpty()) {
            r->error = inName + QStringLiteral(": ") + error;
            return Streamed::Done;
        }
        if (font.isEmpty()) return Streamed::NotPossible;
        if (!reader.rewind()) return Streamed::NotPossible;
    }
    TextStream text;
    if (!text.open(reader, &error)) {
        r->error = inName + QStringLiteral(": ") + error;
        return Streamed::Done;
    }
    std::optional<TextEncoder> encoder;
    SameText same;
    TextRouteStream route(
        c.from, c.to, ModeOf(c),
        [&](QStringView piece) {
            same.out(piece);
            encoder->add(piece);
        },
        font, &r->report);
    if (!route.isValid()) return Streamed::NotPossible;
    encoder.emplace(out, format);
    QString piece;
    // A write that failed (a closed pipe, a full disk) ends the conversion at once.
    while (!out.failed() && text.next(&piece)) {
        same.in(piece);
        route.add(piece);
    }
    if (!text.error().isEmpty()) {
        r->error = inName + QStringLiteral(": ") + text.error();
        out.cancel();
        return Streamed::Done;
    }
    if (!out.failed()) {
        route.finish();
        encoder->finish();
    }
    if (out.failed()) {
        out.commit(&error);  // says why, and removes the temporary file
        r->error = OutputDisplayName(output) + QStringLiteral(": ") + error;
        r->failure = FileFailure::Output;
        return Streamed::Done;
    }
    if (same.same()) {
        Session probe;
        const Detected detected = OpenDecodedText(probe, text.detectionSample(), text.kind()).detected;
        if (const QString refusal = NothingConverted(c, input, detected); !refusal.isEmpty()) {
            out.cancel();
            r->error = refusal;
            r->failure = FileFailure::Unchanged;
            return Streamed::Done;
        }
    }
    if (text.undecodableBytes() > 0) warn(inName + QStringLiteral(": ") + UndecodableBytesMessage(text.undecodableBytes()));
    if (!r->report.isEmpty()) warn(inName + QStringLiteral(": ") + r->report.summary());
    if (beforeCommit && !beforeCommit(r->report)) {
        out.cancel();
        r->failure = FileFailure::Output;
        return Streamed::Done;
    }
    if (!out.commit(&error)) {
        r->error = OutputDisplayName(output) + QStringLiteral(": ") + error;
        r->failure = FileFailure::Output;
        return Streamed::Done;
    }
    if (encoder->lost() > 0) warn(OutputDisplayName(output) + QStringLiteral(": ") + LostCharactersText(encoder->lost()));
    r->code = 0;
    r->failure = FileFailure::None;
    return Streamed::Done;
}

// A Word or OpenDocument file converted into a package format keeps its whole
// structure: only the text and the fonts of its runs change. Nothing when the file is
// not such a case (the standard input is read once, by the document route).
std::optional<FileConversionOutcome> ConvertKeepingStructure(const FileConversion& c, const QByteArray& input,
                                                             OutputFile& out, const QByteArray& output,
                                                             OutputFormat format, const FileWarnings& warn,
                                                             const BeforeCommit& beforeCommit) {
    if (c.hasSelection || !IsOfficeFormat(format) || input == "-") return std::nullopt;
    QByteArray bytes;
    QString error;
    const QString inName = InputDisplayName(input);
    if (!ReadInputFile(input, &bytes, &error)) return Failed(FileFailure::Input, inName + QStringLiteral(": ") + error);
    if (!KeepsStructureInto(bytes, format)) return std::nullopt;
    ConvertOptions options;
    options.source = c.from;
    options.target = c.to;
    options.mode = c.mode;
    options.dedrisVariant = c.dedrisVariant;
    options.markerFont = CanonicalFont(c.from);
    options.markConverted = c.markConverted;
    const OfficeConversion k = ConvertOfficeFile(bytes, format, options);
    if (k.noRoute)
        return Failed(FileFailure::Arguments,
                      QStringLiteral("no route from %1 to %2").arg(EncodingCode(c.from), EncodingCode(c.to)));
    if (!k.ok) return Failed(FileFailure::Input, inName + QStringLiteral(": ") + k.error);
    FileConversionOutcome r;
    r.report = k.report;
    if (!r.report.isEmpty()) warn(inName + QStringLiteral(": ") + r.report.summary());
    if (beforeCommit && !beforeCommit(r.report)) return Failed(FileFailure::Output, {});
    if (!out.write(k.bytes) || !out.commit(&error))
        return Failed(FileFailure::Output, OutputDisplayName(output) + QStringLiteral(": ") + error);
    return r;
}

}  // namespace

bool LoadDocumentInput(Session& s, const QByteArray& input, OpenOutcome* opened, const FileWarnings& warn, QString* error,
                       bool requireText, bool keepLayout) {
    QByteArray bytes;
    const QString inName = InputDisplayName(input);
    if (!ReadInputFile(input, &bytes, error)) {
        *error = inName + QStringLiteral(": ") + *error;
        return false;
    }
    if (input == "-") {
        const QString refusal = BinaryRefusal(input, bytes.constData(), std::min<qsizetype>(bytes.size(), kBinaryKindBytes), true);
        if (!refusal.isEmpty()) {
            *error = refusal;
            return false;
        }
    }
    OpenOptions options = OpenOptions::CommandLine();
    options.kindFromContent = input == "-";
    options.keepLayout = keepLayout;
    *opened = OpenDocumentBytes(s, std::move(bytes), input == "-" ? QString() : QString::fromLocal8Bit(input), options);
    if (!opened->ok) {
        *error = inName + QStringLiteral(": ") + opened->error;
        return false;
    }
    // A document without any text converts nothing, as an empty text file does.
    if (requireText && opened->rich && s.editor().content().plainText().isEmpty()) {
        *error = inName + QStringLiteral(": ") + NoTextText();
        return false;
    }
    if (!opened->warning.isEmpty()) warn(inName + QStringLiteral(": ") + opened->warning);
    if (opened->undecodableBytes > 0) warn(inName + QStringLiteral(": ") + UndecodableBytesMessage(opened->undecodableBytes));
    return true;
}

QString InputDisplayName(const QByteArray& input) {
    return input == "-" ? QStringLiteral("standard input") : DisplayName(input);
}

QString FontMisfitMessage(Encoding from, Encoding to, ConversionMode mode, const QString& font) {
    if (ConfirmTest(from, font)) return {};
    // Every font goes through its own table in that mode: none is out of place, but
    // for BZD -> TY, which converts the BZD font alone.
    const bool bzdToTy = from == Encoding::BZD && to == Encoding::TY;
    if (mode == ConversionMode::SeparateEncodings && !bzdToTy) return {};
    return QStringLiteral("the document's font \"%1\" does not fit the source encoding %2; converting anyway")
        .arg(font, EncodingCode(from));
}

QString NothingConvertedMessage(Encoding from, Encoding to, Detected detected) {
    const auto found = DetectedEncoding(detected);
    if (!found || *found == from) return {};
    return QStringLiteral("nothing was converted: the text holds no %1 text that converts to %2, and it reads as "
                          "%3 (as --detect finds); choose --from %3, or give --force to write it unchanged")
        .arg(EncodingCode(from), EncodingCode(to), EncodingCode(*found));
}

QString OutputDisplayName(const QByteArray& output) {
    return output == "-" ? QStringLiteral("standard output") : DisplayName(output);
}

QString RefusedOutputFormat(Encoding to, OutputFormat format, const QByteArray& output) {
    if (!IsFontFamily(to) || !IsTextFormat(format)) return {};
    return QStringLiteral("%1: %2 text depends on its fonts, which a plain-text file cannot hold; write RTF, DOCX or "
                          "ODT (an .rtf, .docx or .odt name, or --format rtf|docx|odt)")
        .arg(OutputDisplayName(output), EncodingCode(to));
}

OutputFormat BatchOutputFormat(Encoding to, const QByteArray& input) {
    const OutputFormat f = FormatFromPath(QString::fromLocal8Bit(input));
    return IsFontFamily(to) && IsTextFormat(f) ? OutputFormat::Rtf : f;
}

FileConversionOutcome ConvertFileInto(const FileConversion& c, const QByteArray& input, OutputFile& out,
                                      const QByteArray& output, OutputFormat format, const FileWarnings& warn,
                                      const BeforeCommit& beforeCommit) {
    if (const QString refusal = RefusedOutputFormat(c.to, format, output); !refusal.isEmpty()) {
        out.cancel();
        return Failed(FileFailure::Arguments, refusal);
    }
    if (const QString refusal = BinaryFileRefusal(input); !refusal.isEmpty()) {
        out.cancel();
        return Failed(FileFailure::Input, refusal);
    }
    FileConversionOutcome r;
    if (CanStream(c, input, format) && StreamText(c, input, out, output, format, warn, beforeCommit, &r) == Streamed::Done) {
        if (r.code != 0) out.cancel();
        return r;
    }
    if (std::optional<FileConversionOutcome> kept =
            ConvertKeepingStructure(c, input, out, output, format, warn, beforeCommit)) {
        if (kept->code != 0) out.cancel();
        return *kept;
    }
    r = FileConversionOutcome{};
    const QString inName = InputDisplayName(input);
    Session s;
    OpenOutcome opened;
    QString error;
    // A whole rich document keeps its layout: its notes, headers, footers and tables
    // text converts with the body, and the rest is written back as it was.
    if (!LoadDocumentInput(s, input, &opened, warn, &error, true, !c.hasSelection)) {
        out.cancel();
        return Failed(FileFailure::Input, error);
    }
    if (IsFontFamily(c.from) && !opened.rich) {
        out.cancel();
        return Failed(FileFailure::Arguments, inName + QStringLiteral(": a plain text carries no fonts; --from %1 needs a rich-text input")
                                      .arg(EncodingCode(c.from)));
    }
    ApplyMode(s, c);
    DocumentBox& e = s.editor();
    if (c.hasSelection) {
        e.setSelection(c.selStart, c.selLength);
        if (e.selLength() == 0) {
            out.cancel();
            return Failed(FileFailure::Arguments, inName + QStringLiteral(": the selection %1:%2 holds no character of the document")
                                          .arg(c.selStart)
                                          .arg(c.selLength));
        }
        s.choices.selectionOnly = true;
    } else {
        s.choices.selectionOnly = false;
    }
    CaptureText(s, e);
    if (opened.rich) WarnOnFont(s, c, input, warn);
    s.choices.setSource(c.from);
    s.choices.setTarget(c.to);
    // The text alone: a route may give text it leaves alone another font all the same.
    const QString before = e.content().plainText();
    if (!RunRoute(s, c.from, c.to)) {
        out.cancel();
        return Failed(FileFailure::Arguments, QStringLiteral("no route from %1 to %2").arg(EncodingCode(c.from), EncodingCode(c.to)));
    }
    if (s.editor().content().plainText() == before) {
        if (const QString refusal = NothingConverted(c, input, opened.detected); !refusal.isEmpty()) {
            out.cancel();
            return Failed(FileFailure::Unchanged, refusal);
        }
    }
    r.report = s.doc.lastReport;
    if (!r.report.isEmpty()) warn(inName + QStringLiteral(": ") + r.report.summary());
    if (beforeCommit && !beforeCommit(r.report)) {
        out.cancel();
        return Failed(FileFailure::Output, {});
    }
    const WriteOutcome w = WriteDocument(out, format, s.editor().content(), opened.rtfLayout.get());
    if (!w.ok) return Failed(FileFailure::Output, OutputDisplayName(output) + QStringLiteral(": ") + w.error);
    if (w.lostCharacters > 0) warn(OutputDisplayName(output) + QStringLiteral(": ") + LostCharactersText(w.lostCharacters));
    return r;
}

}  // namespace varnel
