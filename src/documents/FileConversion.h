#pragma once
// One file converted into an open output: the conversion of the command line, which
// the library's file conversion runs as well, so that both read, convert, warn and
// write alike. Documents go through the window's Open, the route runner and the
// window's Save; a plain text converted to a plain text skips the document model and
// streams through the same mapping loops, piece by piece, so that a text of any size
// costs little memory.
#include <QByteArray>
#include <QString>
#include <functional>

#include "documents/InputFile.h"
#include "documents/OpenFile.h"
#include "documents/OutputFile.h"
#include "documents/WriteFile.h"
#include "engine/Convert.h"
#include "engine/Report.h"
#include "text/Encodings.h"

namespace varnel {

class Session;

struct FileConversion {
    Encoding from = Encoding::BZD;
    Encoding to = Encoding::Himalaya;
    ConversionMode mode = ConversionMode::Plain;
    DedrisVariant dedrisVariant = DedrisVariant::Ededris;
    bool hasSelection = false;
    int selStart = 0, selLength = 0;
    // A conversion that leaves a text of another encoding unchanged is written anyway.
    bool force = false;
    // Converted text is coloured navy, as in the window; otherwise it keeps its colours.
    bool markConverted = false;
};

// What stopped a conversion.
enum class FileFailure {
    None,
    Input,      // the input cannot be read, or is no text or document (an image...)
    Output,     // the output (or the report) cannot be written
    Arguments,  // the conversion cannot run on this input or into this format
    Unchanged,  // nothing converted in a text that reads as another encoding
};

struct FileConversionOutcome {
    int code = 0;        // 0 written; 1 a file failed, or nothing converted; 2 it cannot run so
    FileFailure failure = FileFailure::None;
    QString error;       // when code != 0: "<file>: why", as a message says it
    ConversionReport report;
};

// Receives each warning ("<file>: ..."), in the order they arise.
using FileWarnings = std::function<void(const QString&)>;
// Called with what did not convert before the output is put in place; false stops
// the conversion (it has said why), leaving the output as it was.
using BeforeCommit = std::function<bool(const ConversionReport&)>;

// A name for messages; "-" is the standard input or output.
QString InputDisplayName(const QByteArray& input);
QString OutputDisplayName(const QByteArray& output);

// The confirmation the window asks for when the document's font (the font box) does
// not fit the source, as a warning; empty when it fits.
QString FontMisfitMessage(Encoding from, Encoding to, ConversionMode mode, const QString& font);

// Why a conversion that changed nothing is refused when the text reads as another
// encoding (`detected`, as --detect finds it); empty when it reads as none or as `from`.
QString NothingConvertedMessage(Encoding from, Encoding to, Detected detected);

// Refusals made before anything is read or written: a target whose text depends on
// its fonts cannot go into a plain-text format. Returns the message, or empty.
QString RefusedOutputFormat(Encoding to, OutputFormat format, const QByteArray& output);
// The format a batch writes for an input when none is asked for: the input's own
// rich format, RTF for a target whose text depends on its fonts, else UTF-8.
OutputFormat BatchOutputFormat(Encoding to, const QByteArray& input);

// Reads INPUT (a file name, or "-") into the session's editor exactly as the window's
// Open does, refusing what is plainly no text or document and (with `requireText`) a
// document without any text; says what the reader noticed (a document that ends
// early, undecodable bytes) through `warn`. False with *error ("<file>: why") when it
// cannot. With `keepLayout`, an RTF input keeps its layout (OpenOutcome::rtfLayout).
bool LoadDocumentInput(Session& s, const QByteArray& input, OpenOutcome* opened, const FileWarnings& warn,
                       QString* error, bool requireText = true, bool keepLayout = false);

// Converts INPUT (a file name, or "-") into `out`, already open, written in `format`
// and committed at the end; on failure `out` is cancelled.
FileConversionOutcome ConvertFileInto(const FileConversion& c, const QByteArray& input, OutputFile& out,
                                      const QByteArray& output, OutputFormat format, const FileWarnings& warn,
                                      const BeforeCommit& beforeCommit = {});

}  // namespace varnel
