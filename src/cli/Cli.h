#pragma once
// The command-line converter: options, shared input/output helpers and the commands.
// File names are kept as the bytes the system gave, so that any name a file can have
// is read and written under that name.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "documents/InputFile.h"
#include "documents/OpenFile.h"
#include "documents/WriteFile.h"
#include "engine/Convert.h"
#include "session/Session.h"
#include "text/Encodings.h"

namespace varnel::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // unreadable input, unwritable output
inline constexpr int kExitUsage = 2;   // bad arguments, a route that cannot run, output = input

enum class Command { Convert, Detect, Sort, Extension };
// The conversions of the extension panel.
enum class ExtensionKind { ToBasic, ToExtension, ToJbhgzwbz, ToATibetan };

struct Options {
    Command command = Command::Convert;
    std::optional<Encoding> from, to;
    ConversionMode mode = ConversionMode::Plain;
    DedrisVariant dedrisVariant = DedrisVariant::Ededris;
    std::optional<OutputFormat> format;
    bool hasSelection = false;
    int selStart = 0, selLength = 0;
    QByteArray outDir;
    bool force = false;  // replace the input, or existing files in a batch
    bool markConverted = false;  // converted text navy, as in the window
    ExtensionKind extension = ExtensionKind::ToBasic;
    int jobs = 0;        // --out-dir: files converted at once; 0: the number of cores
    QList<QByteArray> inputs;  // "-": standard input
    QByteArray output;         // "-": standard output
    QByteArray reportPath;     // --report: what did not convert, as TSV
};

// Prints a line to stderr, or, while a CaptureErrors of this thread lives, adds it to
// that capture's text.
void Error(const QString& message);
// Gathers the Error lines of the current thread (a file of a batch) so that they can
// be printed together.
class CaptureErrors {
public:
    explicit CaptureErrors(QString* into);
    ~CaptureErrors();
    CaptureErrors(const CaptureErrors&) = delete;
    CaptureErrors& operator=(const CaptureErrors&) = delete;

private:
    QString* previous_;
};
int Usage(const QString& message);

// Run first: a standard stream the program was started without (closed) is held open
// on /dev/null, so that no file opened later takes its number; a closed standard
// output is then refused as an output with a message saying so.
void ReserveStandardStreams();

// Ends LibreOffice and removes every temporary file and folder when the program gets
// SIGINT, SIGTERM or SIGHUP (those not inherited as ignored); a previous output file
// stays as it was.
void HandleInterrupts();

// The format written: --format, else from the output's name.
OutputFormat OutputFormatFor(const Options& o, const QByteArray& output);
// Reads INPUT into the session's editor exactly as the window's Open does, and says
// on stderr what the reader noticed (a document that ends early). Prints why it fails;
// a document without any text fails with `requireText`.
bool LoadInput(Session& s, const QByteArray& input, OpenOutcome* opened, bool requireText = true);
// Writes the editor's content into the open output and puts it in place; reports lost
// characters for GBK on stderr and prints why it fails.
// With `layout`, into the layout of the RTF document the content was read from.
bool WriteOutput(Session& s, OutputFile& out, const QByteArray& output, OutputFormat format,
                 const rtf::RtfLayout* layout = nullptr);
// Opens the output; *error names it and says why it cannot be opened.
bool OpenOutput(OutputFile& out, const QByteArray& output, const OutputOptions& options, QString* error);
// A name for messages; "-" is the standard input or output.
QString InputName(const QByteArray& input);
QString OutputName(const QByteArray& output);

// The start of every single-file command: checks the input and the output (not the
// input itself, unless --force) and opens the output; false, with the exit status and
// a message, when the command cannot go on.
bool PrepareSingleFile(const Options& o, OutputFile& out, int* code);
// A single-file command (--sort, --extension): prepares, loads the input, runs `work`
// on the session and writes the editor's content. `work` returns an exit status.
int RunOnOneDocument(const Options& o, const std::function<int(Session&, const OpenOutcome&)>& work);
// Exit status 2 with a message when OUTPUT names the input file (through any path,
// link or hard link) and --force is not given.
bool RefuseOutputOverInput(const Options& o, const QByteArray& input, const InputIdentity& id,
                           const QByteArray& output, int* code);

int RunConvert(const Options& o);
int RunDetect(const Options& o);
int RunSort(const Options& o);
int RunExtension(const Options& o);

}  // namespace varnel::cli
