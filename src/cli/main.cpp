// varnel-convert: Tibetan document conversion from the command line.
#include <QCoreApplication>
#include <QStringList>
#include <csignal>
#include <malloc.h>
#include <cstdio>

#include "Cli.h"
#include "documents/Messages.h"

using namespace varnel;
using namespace varnel::cli;

// Printed unchanged to standard output for -h or --help. The rules it states are the ones Parse
// enforces below: one command only, no option given twice, options the command does not use are
// refused, -j takes 1 to 1024 and only with --out-dir, and --dedris-variant only with --to
// Sambhota.
static const char* kHelp = R"(Usage:
  varnel-convert --from ENC --to ENC [--mode plain|scripts|encodings]
                 [--dedris-variant Ededris|Dedris] [--format F]
                 [--selection START:LENGTH] [--report FILE] [--mark-converted]
                 [--force] INPUT OUTPUT
  varnel-convert --from ENC --to ENC [options] [--force] --out-dir DIR [-j N] INPUT...
  varnel-convert --detect INPUT
  varnel-convert --sort [--format F] [--force] INPUT OUTPUT
  varnel-convert --extension to-basic|to-extension|to-jbhgzwbz|to-a-tibetan
                 [--format F] [--selection START:LENGTH] [--force] INPUT OUTPUT
  varnel-convert --help | --version

Converts Tibetan documents between the encodings BZD, TY, FZ, HG, Himalaya
(Unicode Tibetan) and Sambhota (the Dedris font family), as the window's Convert
command does, and the font families used outside China, Extended Wylie and ACIP.

ENC                BZD, TY, FZ, HG, Himalaya, Sambhota, or
                   TMW        Tibetan Machine Web (TibetanMachineWeb, ..Web1 .. 9)
                   TM         Tibetan Machine (TibetanMachine, ..Skt1 .. 4)
                   Sambhota1  Sambhota 1.0 (Sama, Samb, Samc; Esama, Esamb, Esamc)
                   LTibetan   LTibetan and LMantra
                   TCRC       TCRC Bod-Yig (TCRC Youtso, TCRC Youtsoweb)
                   EWTS       Extended Wylie transliteration
                   ACIP       ACIP transliteration (capital letters)
                   (any letter case; so are the values of --mode, --dedris-variant,
                   --format and --extension).
--mode             plain (default): every character through the source table;
                   scripts: only text in the source encoding's marker font, other
                   scripts keep their fonts; encodings: every legacy and font-family
                   font through its own table. For EWTS and ACIP: plain reads or
                   writes the whole text; scripts and encodings only the Tibetan (to
                   EWTS or ACIP) or the text in Tahoma (from them), other text keeps
                   its font.
--dedris-variant   the Dedris family written for Sambhota output (default Ededris);
                   only with --to Sambhota.
--selection S:L    convert only the characters S .. S+L-1 (a paragraph break counts
                   as two characters, CR LF); the rest of the document is kept.
--report FILE      write what did not convert to FILE, tab-separated: item, code
                   points, count, first position in the output; in a batch, each
                   file's items led by a file column, in the order of the inputs.
                   FILE may be neither an input nor an output; "-" is standard output
                   (unless OUTPUT is). A one-line summary goes to stderr whenever
                   something did not convert.
--out-dir DIR      batch: writes DIR/<input base name>.<extension of the format>, never
                   over an input and never over an existing file (without --force),
                   and never through a symbolic link; one line per failed file on
                   stderr, a progress bar on stderr when it is a terminal; exit 1 if any
                   file failed (the others are still written).
-j N               batch: convert N files at once (1 to 1024; default the number of
                   cores). Files, messages and exit status are those of -j 1.
--mark-converted   colour the converted text navy, as the window does; otherwise it
                   keeps its document's colours.
--force            write even when OUTPUT is the input file itself (through a temporary
                   file, so a failure still leaves it as it was); in a batch, replace
                   existing files; write a text in which nothing converted.
--detect           prints "kind: <status message of the file kind, in Chinese>" and
                   "encoding: <BZD|TY|FZ|HG|Himalaya|Sambhota|TMW|TM|Sambhota1|
                   LTibetan|TCRC|EWTS|ACIP|Chinese|none>"; EWTS or ACIP for an ASCII
                   text that reads as Extended Wylie or as ACIP.
--sort             sorts the lines in Tibetan dictionary order (unrankable lines after
                   the ranked ones).
--extension        to-basic: extension set A to Unicode Tibetan; to-extension: the
                   reverse; to-jbhgzwbz / to-a-tibetan: swap the two HG font variants.
--format F         rtf, utf8 (no mark), utf16 (little-endian with mark), gbk, doc,
                   docx or odt. Default from OUTPUT's extension: .rtf, .doc, .docx,
                   .odt; .txt and anything else utf8. Text formats end lines with
                   CR LF. gbk writes "?" for what code page 936 cannot hold and reports
                   the count on stderr. Sambhota, TMW, TM, Sambhota1, LTibetan and
                   TCRC text depends on its fonts: it is written only as rtf, doc, docx
                   or odt, and a batch writes rtf for it by default.
--                 ends the options: what follows are file names.

INPUT is read exactly as the window's Open reads it (RTF, Word documents, UTF-16 and
UTF-8 with or without byte-order mark, code page 936 text, proof files) and the
source encoding is detected the same way. "-" as INPUT reads standard input (its kind
told by its first bytes), "-" as OUTPUT writes standard output. A plain text carries no
fonts, so --from Sambhota (or another font family) needs a rich-text input. When a
document's font does not fit the source encoding, the conversion runs anyway and says
so on stderr; an RTF that ends before its end converts what could be read, with a
warning. Plain text converted to plain text is streamed: its size does not matter.
A conversion in which nothing converted while the text reads as another encoding
(as --detect finds it) writes nothing and exits 1, unless --force. Images, PDFs,
archives and programs given as text are refused, naming what they look like.

OUTPUT is written through a temporary file beside it and renamed into place at the
end, keeping the permissions of the file it replaces; an existing FIFO or device is
written straight into. An option that the command does not use, or one given twice, is
an error. SIGINT, SIGTERM and SIGHUP end LibreOffice, remove temporary files and leave
an existing OUTPUT as it was; a signal the program was started ignoring (nohup)
stays ignored. A failed write (a full disk, a closed pipe) stops the conversion.

Exit status: 0 success; 1 unreadable input, unwritable output or report (no partial
file is left), an input that is no text, or nothing converted; 2 bad arguments,
source equal to target, a route that cannot run, a plain-text output for a font-keyed
encoding, or OUTPUT or the report that is an input or OUTPUT (without --force).
)";

namespace {

// Accepts exactly one colon with two integers that are zero or more. For example, "10:5" gives
// start 10 and length 5, while "5", "1:2:3" and "-1:3" are refused. hasSelection records whether
// both parts parsed and are in range.
bool ParseSelection(const QString& v, Options& o) {
    const QStringList parts = v.split(u':');
    if (parts.size() != 2) return false;
    bool ok1 = false, ok2 = false;
    o.selStart = parts[0].toInt(&ok1);
    o.selLength = parts[1].toInt(&ok2);
    o.hasSelection = ok1 && ok2 && o.selStart >= 0 && o.selLength >= 0;
    return o.hasSelection;
}

// Every option, named once here; the rest of the program sees only these values.
enum class Opt : unsigned {
    // Each value's position is its bit in the `given` and `used` masks, so the fourteen values
    // must stay within the bits of an unsigned.
    From, To, Mode, DedrisVariant, Format, Selection, OutDir, Extension, Report, Jobs, Detect, Sort, Force, MarkConverted
};
// For example, Bit(Opt::Jobs) is 1u << 9, which is 512.
constexpr unsigned Bit(Opt o) { return 1u << unsigned(o); }

// takesValue decides whether Parse takes a value from "=" or from the next argument, or refuses an
// attached value.
struct OptionName {
    const char* name;
    Opt id;
    bool takesValue;
};
// The order of this table matters in two places. NameOf returns the first spelling for an Opt. The
// unused-option check in Parse reports the first offending option in table order, not in
// command-line order.
constexpr OptionName kOptions[] = {
    {"--from", Opt::From, true},           {"--to", Opt::To, true},
    {"--mode", Opt::Mode, true},           {"--dedris-variant", Opt::DedrisVariant, true},
    {"--format", Opt::Format, true},       {"--selection", Opt::Selection, true},
    {"--out-dir", Opt::OutDir, true},      {"--extension", Opt::Extension, true},
    {"--report", Opt::Report, true},       {"-j", Opt::Jobs, true},
    {"--detect", Opt::Detect, false},      {"--sort", Opt::Sort, false},
    {"--force", Opt::Force, false},        {"--mark-converted", Opt::MarkConverted, false},
};

// Linear search over the fourteen entries; null for an unknown name.
const OptionName* FindOption(const QByteArray& name) {
    // "--jobs" is another spelling of "-j", so it maps to the same Opt. As a result, "--jobs 2 -j
    // 3" is caught as one option given twice.
    const QByteArray n = name == "--jobs" ? QByteArray("-j") : name;
    for (const OptionName& o : kOptions)
        if (n == o.name) return &o;
    return nullptr;
}

// Messages always use the table's spelling, so a "--jobs" argument is reported as "-j".
QString NameOf(Opt id) {
    for (const OptionName& o : kOptions)
        if (o.id == id) return QString::fromLatin1(o.name);
    return {};
}

// The options each command uses.
unsigned UsedBy(Command command) {
    // Detect accepts only its own flag, so --force or --format with --detect is an error. Convert
    // breaks out of the switch to the full set below.
    switch (command) {
    case Command::Detect: return Bit(Opt::Detect);
    case Command::Sort: return Bit(Opt::Sort) | Bit(Opt::Format) | Bit(Opt::Force);
    case Command::Extension: return Bit(Opt::Extension) | Bit(Opt::Format) | Bit(Opt::Selection) | Bit(Opt::Force);
    case Command::Convert: break;
    }
    return Bit(Opt::From) | Bit(Opt::To) | Bit(Opt::Mode) | Bit(Opt::DedrisVariant) | Bit(Opt::Format) |
           Bit(Opt::Selection) | Bit(Opt::OutDir) | Bit(Opt::Force) | Bit(Opt::Report) | Bit(Opt::Jobs) |
           Bit(Opt::MarkConverted);
}

// Option values are taken in any letter case, as encodings and formats are.
bool Named(const QString& v, const char* name) { return v.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// Maps the help text's words to modes; "scripts" and "encodings" stand for the SeparateScripts and
// SeparateEncodings modes.
std::optional<ConversionMode> ModeByName(const QString& v) {
    if (Named(v, "plain")) return ConversionMode::Plain;
    if (Named(v, "scripts")) return ConversionMode::SeparateScripts;
    if (Named(v, "encodings")) return ConversionMode::SeparateEncodings;
    return std::nullopt;
}

// Returns an empty optional for any other word, which TakeValue turns into a usage error.
std::optional<ExtensionKind> ExtensionByName(const QString& v) {
    if (Named(v, "to-basic")) return ExtensionKind::ToBasic;
    if (Named(v, "to-extension")) return ExtensionKind::ToExtension;
    if (Named(v, "to-jbhgzwbz")) return ExtensionKind::ToJbhgzwbz;
    if (Named(v, "to-a-tibetan")) return ExtensionKind::ToATibetan;
    return std::nullopt;
}

// Reads one option's value into `o`; returns an exit status, or -1 to go on.
int TakeValue(Opt id, const QByteArray& rawValue, Options& o) {
    // The UTF-8 text is used only for matching words and numbers; --out-dir and --report keep
    // rawValue, so file names keep their exact bytes.
    const QString v = QString::fromUtf8(rawValue);
    switch (id) {
    case Opt::From:
    case Opt::To: {
        const auto e = EncodingByCodeLoose(v);
        if (!e) return Usage(QStringLiteral("unknown encoding: ") + DisplayName(rawValue));
        (id == Opt::From ? o.from : o.to) = e;
        break;
    }
    case Opt::Mode: {
        const auto m = ModeByName(v);
        if (!m) return Usage(QStringLiteral("--mode takes plain, scripts or encodings"));
        o.mode = *m;
        break;
    }
    case Opt::DedrisVariant: {
        // Any letter case; the font name written is the variant's own spelling.
        const auto d = Named(v, "Ededris") ? std::optional(DedrisVariant::Ededris)
                       : Named(v, "Dedris") ? std::optional(DedrisVariant::Dedris)
                                            : std::nullopt;
        if (!d) return Usage(QStringLiteral("--dedris-variant takes Ededris or Dedris"));
        o.dedrisVariant = *d;
        break;
    }
    case Opt::Format: {
        OutputFormat f;
        // The parsed format is stored only on success; on failure the usage status is returned and
        // `o.format` stays unset.
        if (!ParseOutputFormat(v, &f)) return Usage(QStringLiteral("--format takes rtf, utf8, utf16, gbk, doc, docx or odt"));
        o.format = f;
        break;
    }
    case Opt::Selection:
        if (!ParseSelection(v, o)) return Usage(QStringLiteral("--selection takes START:LENGTH"));
        break;
    case Opt::OutDir:
        // An empty value arises only from "--out-dir=" or an empty argument.
        if (rawValue.isEmpty()) return Usage(QStringLiteral("--out-dir needs a folder"));
        o.outDir = rawValue;
        break;
    case Opt::Extension: {
        const auto x = ExtensionByName(v);
        if (!x) return Usage(QStringLiteral("--extension takes to-basic, to-extension, to-jbhgzwbz or to-a-tibetan"));
        o.extension = *x;
        break;
    }
    case Opt::Report:
        if (rawValue.isEmpty()) return Usage(QStringLiteral("--report needs a file name"));
        o.reportPath = rawValue;
        break;
    // toInt refuses trailing text, so "4x" is an error; n outside 1 to 1024 is refused as well.
    case Opt::Jobs: {
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok || n < 1 || n > 1024) return Usage(QStringLiteral("-j takes a number of files from 1 to 1024"));
        o.jobs = n;
        break;
    }
    // Listed so the switch covers every Opt. Parse calls TakeValue only for options that take a
    // value, and sets --force and --mark-converted itself.
    case Opt::Detect:
    case Opt::Sort:
    case Opt::Force: break;
    case Opt::MarkConverted: break;
    }
    // -1 means "go on". The usage status from Usage must be zero or more, because Parse tests the
    // result with >= 0.
    return -1;
}

// Reads the arguments; returns an exit status, or -1 to go on with `o`.
int Parse(int argc, char** argv, Options& o) {
    // One bit per option seen; it drives the duplicate check, the command choice and the
    // unused-option check.
    unsigned given = 0;
    QList<QByteArray> positional;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        // A lone "-" (standard input or output), every argument after "--", and anything not
        // starting with '-' are file names.
        if (optionsEnded || raw == "-" || !raw.startsWith('-')) {
            positional << raw;
            continue;
        }
        if (raw == "--") {
            optionsEnded = true;
            continue;
        }
        // Help and version end parsing as soon as they are reached; an error in an earlier
        // argument is reported first.
        if (raw == "-h" || raw == "--help") {
            std::fputs(kHelp, stdout);
            return kExitOk;
        }
        if (raw == "--version") {
            std::fputs("varnel-convert " VARNEL_VERSION "\n", stdout);
            return kExitOk;
        }
        // --name=value, and -jN with its number attached.
        const qsizetype eq = raw.startsWith("--") ? raw.indexOf('=') : -1;
        QByteArray name = eq < 0 ? raw : raw.left(eq);
        QByteArray rawValue;
        bool attached = eq >= 0;
        // Short -j with its number attached: "-j8" becomes name "-j" with value "8"; a value such
        // as "-jx" reaches TakeValue and is refused there.
        if (raw.startsWith("-j") && raw.size() > 2 && !raw.startsWith("--")) {
            name = "-j";
            rawValue = raw.mid(2);
            attached = true;
        } else if (eq >= 0) {
            rawValue = raw.mid(eq + 1);
        }
        const OptionName* opt = FindOption(name);
        if (!opt) return Usage(QStringLiteral("unknown option: ") + DisplayName(raw));
        // The duplicate check runs before the value is read, so a second "-j" is refused even with
        // a valid number.
        if (given & Bit(opt->id)) return Usage(NameOf(opt->id) + QStringLiteral(" is given twice"));
        given |= Bit(opt->id);
        if (opt->takesValue) {
            if (!attached) {
                // The next argument is taken as the value whatever it looks like, so "--report -"
                // names standard output.
                if (i + 1 >= argc) return Usage(NameOf(opt->id) + QStringLiteral(" needs a value"));
                rawValue = argv[++i];
            }
            if (const int code = TakeValue(opt->id, rawValue, o); code >= 0) return code;
        } else if (attached) {
            return Usage(NameOf(opt->id) + QStringLiteral(" takes no value"));
        } else if (opt->id == Opt::Force) {
            o.force = true;
        } else if (opt->id == Opt::MarkConverted) {
            o.markConverted = true;
        }
    }

    // One command; every option given must be one it uses.
    QStringList commands;
    // Collects every command flag given, so that a combination is named in full, for example
    // "--detect and --sort".
    for (const Opt c : {Opt::Detect, Opt::Sort, Opt::Extension})
        if (given & Bit(c)) commands << NameOf(c);
    if (commands.size() > 1) return Usage(commands.join(QStringLiteral(" and ")) + QStringLiteral(" cannot be combined"));
    // After the check above at most one command flag is set; with none the command is a
    // conversion.
    o.command = given & Bit(Opt::Detect) ? Command::Detect
                : given & Bit(Opt::Sort) ? Command::Sort
                : given & Bit(Opt::Extension) ? Command::Extension
                                              : Command::Convert;
    const unsigned used = UsedBy(o.command);
    // Options must all belong to the chosen command; for a conversion the message names no
    // command.
    for (const OptionName& g : kOptions)
        if ((given & Bit(g.id)) && !(used & Bit(g.id)))
            return Usage(commands.isEmpty() ? NameOf(g.id) + QStringLiteral(" is not used by a conversion")
                                            : QStringLiteral("%1 is not used by %2").arg(NameOf(g.id), commands[0]));

    if (o.command == Command::Convert) {
        // With only file names, the run converts nothing and gets "nothing to do".
        if (!o.from && !o.to) return Usage(QStringLiteral("nothing to do"));
        if (!o.from || !o.to) return Usage(QStringLiteral("--from and --to go together"));
        // Compared after parsing, so "bzd" and "BZD" count as the same encoding.
        if (*o.from == *o.to) return Usage(QStringLiteral("source and target are the same encoding"));
        if ((given & Bit(Opt::DedrisVariant)) && *o.to != Encoding::Sambhota)
            return Usage(QStringLiteral("--dedris-variant is used only with --to Sambhota"));
        // -j applies only to a batch; a single conversion with -j is refused.
        if ((given & Bit(Opt::Jobs)) && o.outDir.isEmpty())
            return Usage(QStringLiteral("-j is used only with --out-dir"));
    }
    // In a batch every name is an input, and outputs are derived from --out-dir; standard input
    // has no base name to derive one from.
    if (o.command == Command::Convert && !o.outDir.isEmpty()) {
        if (positional.isEmpty()) return Usage(QStringLiteral("no input files"));
        if (positional.contains("-")) return Usage(QStringLiteral("standard input (-) cannot be part of a batch"));
        o.inputs = positional;
    } else if (o.command == Command::Detect) {
        // --detect has no OUTPUT, so exactly one name is required.
        if (positional.size() != 1) return Usage(QStringLiteral("--detect takes one INPUT"));
        o.inputs = positional;
    } else {
        // A single conversion, --sort and --extension each need exactly INPUT and OUTPUT.
        if (positional.size() != 2) return Usage(QStringLiteral("expected INPUT and OUTPUT"));
        o.inputs = {positional[0]};
        o.output = positional[1];
    }
    // -1 tells main that the options are complete and a command should run.
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    // Runs first, so that no file opened later can take descriptor 0, 1 or 2.
    ReserveStandardStreams();
    // Before anything starts a thread: the signals go to the thread that cleans up.
    HandleInterrupts();
    // A closed pipe on standard output is reported as a failed write.
    std::signal(SIGPIPE, SIG_IGN);
    // Freed buffers stay with the program to be used again: every page the system
    // hands out anew costs a fault, and a streamed conversion frees and allocates
    // pieces of the same sizes throughout.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    // 64 << 20 is 64 MiB and 256 << 20 is 256 MiB. Allocations below 64 MiB come from the heap
    // rather than separate mappings, and free memory is returned to the system only once 256 MiB
    // sits unused at the top.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // Created after the signal setup; Parse still reads the raw argv, so argument bytes are not
    // re-decoded by Qt.
    QCoreApplication app(argc, argv);
    Options o;
    const int parsed = Parse(argc, argv, o);
    // Zero or more means help, version or a usage error, and is the exit status itself.
    if (parsed >= 0) return parsed;
    switch (o.command) {
    case Command::Convert: return RunConvert(o);
    case Command::Detect: return RunDetect(o);
    case Command::Sort: return RunSort(o);
    case Command::Extension: return RunExtension(o);
    }
    // Reached only if `o.command` holds a value outside the four handled above.
    return kExitUsage;
}
