/*
 * Shared plumbing for the command-line commands: error printing with the program's prefix, opening
 * and writing outputs with readable messages, and the flow for commands that turn one document
 * into one output. RunOnOneDocument chains the steps. PrepareSingleFile checks the input and opens
 * the output, LoadInput reads the document into a Session, the caller's work runs, and WriteOutput
 * writes the editor's content. Error goes to a per-thread string while a CaptureErrors scope is
 * alive, and to stderr otherwise. ReserveStandardStreams must run first, because OpenOutput relies
 * on the flag it sets.
 */
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "Cli.h"
#include "documents/FileConversion.h"
#include "documents/Messages.h"

namespace varnel::cli {

namespace {
// Each thread has its own target, so batch workers capturing at the same time never mix messages;
// null means print to stderr.
thread_local QString* capturedErrors = nullptr;
// Written only by ReserveStandardStreams, which main calls before any thread starts; OpenOutput
// reads it afterwards to refuse "-".
bool standardOutputClosed = false;
}

void ReserveStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        // A descriptor is filled only when fcntl fails with EBADF, meaning it is closed; an open
        // descriptor, or any other failure, is left alone.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // Standard output is held open for reading only: nothing written to it can
        // land anywhere, and a file opened later cannot take its number.
        const int held = ::open("/dev/null", fd == 1 ? O_RDONLY : O_RDWR);
        // Descriptors below fd were already checked and are open, so open normally returns fd
        // itself; dup2 handles any other number, and a failed open (-1) is skipped.
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
        // Set whether or not /dev/null could be opened, so "-" as an output is refused in both
        // cases.
        if (fd == 1) standardOutputClosed = true;
    }
}

// Scopes nest: each saves the previous target and its destructor restores it, so scopes on one
// thread must end in reverse order.
CaptureErrors::CaptureErrors(QString* into) : previous_(capturedErrors) { capturedErrors = into; }
CaptureErrors::~CaptureErrors() { capturedErrors = previous_; }

void Error(const QString& message) {
    // Error("x") yields the line "varnel-convert: x" followed by a newline.
    const QString line = QStringLiteral("varnel-convert: ") + message + u'\n';
    if (capturedErrors) *capturedErrors += line;
    else std::fputs(line.toUtf8().constData(), stderr);
}

int Usage(const QString& message) {
    Error(message);
    // The hint always goes to stderr, even while errors are being captured.
    std::fputs("Try 'varnel-convert --help'.\n", stderr);
    return kExitUsage;
}

QString InputName(const QByteArray& input) { return InputDisplayName(input); }

QString OutputName(const QByteArray& output) { return OutputDisplayName(output); }

OutputFormat OutputFormatFor(const Options& o, const QByteArray& output) {
    // An explicit --format wins; otherwise the format follows the output name's extension, which
    // is decoded from local 8-bit bytes.
    return o.format ? *o.format : FormatFromPath(QString::fromLocal8Bit(output));
}

bool LoadInput(Session& s, const QByteArray& input, OpenOutcome* opened, bool requireText) {
    QString error;
    // Messages raised during loading are printed as they come through the callback; the final
    // failure text comes back in `error` and is printed once.
    if (LoadDocumentInput(s, input, opened, [](const QString& m) { Error(m); }, &error, requireText)) return true;
    Error(error);
    return false;
}

bool OpenOutput(OutputFile& out, const QByteArray& output, const OutputOptions& options, QString* error) {
    // Checked before opening, because descriptor 1 then holds /dev/null opened for reading only.
    if (output == "-" && standardOutputClosed) {
        *error = QStringLiteral("standard output: is closed; nothing can be written to it");
        return false;
    }
    if (out.open(output, options, error)) return true;
    // The --force hint is added only to the exact "already exists" text, and only when replacing
    // was not requested.
    if (!options.replaceExisting && *error == u"already exists")
        *error += QStringLiteral("; not replaced (--force replaces it)");
    *error = OutputName(output) + QStringLiteral(": ") + *error;
    return false;
}

bool WriteOutput(Session& s, OutputFile& out, const QByteArray& output, OutputFormat format,
                 const rtf::RtfLayout* layout) {
    const WriteOutcome w = WriteDocument(out, format, s.editor().content(), layout);
    if (!w.ok) {
        Error(OutputName(output) + QStringLiteral(": ") + w.error);
        return false;
    }
    // Characters that could not be written are reported, but the write still counts as a success.
    if (w.lostCharacters > 0) Error(OutputName(output) + QStringLiteral(": ") + LostCharactersText(w.lostCharacters));
    return true;
}

bool RefuseOutputOverInput(const Options& o, const QByteArray& input, const InputIdentity& id,
                           const QByteArray& output, int* code) {
    // With --force, writing over the input is allowed; otherwise the output is compared with the
    // identity the input check recorded.
    if (o.force || !IsSameFile(output, id)) return false;
    Error(QStringLiteral("%1: the output is the input file %2; it would be replaced by its conversion "
                         "(choose another output, or give --force to replace it)")
              .arg(OutputName(output), InputName(input)));
    *code = kExitUsage;
    return true;
}

bool PrepareSingleFile(const Options& o, OutputFile& out, int* code) {
    const QByteArray& input = o.inputs.value(0);
    InputIdentity id;
    QString error;
    *code = kExitFailed;
    if (!CheckInputFile(input, &error, &id)) {
        Error(InputName(input) + QStringLiteral(": ") + error);
        return false;
    }
    if (RefuseOutputOverInput(o, input, id, o.output, code)) return false;
    if (!OpenOutput(out, o.output, OutputOptions{}, &error)) {
        Error(error);
        return false;
    }
    *code = kExitOk;
    return true;
}

int RunOnOneDocument(const Options& o, const std::function<int(Session&, const OpenOutcome&)>& work) {
    OutputFile out;
    int code = kExitOk;
    // The output is opened before the input is loaded, so an unwritable output stops the run
    // before any conversion work.
    if (!PrepareSingleFile(o, out, &code)) return code;
    Session s;
    OpenOutcome opened;
    if (!LoadInput(s, o.inputs.value(0), &opened)) return kExitFailed;
    code = work(s, opened);
    // A failing work step returns its own status, and nothing is written.
    if (code != kExitOk) return code;
    return WriteOutput(s, out, o.output, OutputFormatFor(o, o.output)) ? kExitOk : kExitFailed;
}

}  // namespace varnel::cli
