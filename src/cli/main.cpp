// varnel-convert: Tibetan document conversion from the command line.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "Cli.h"

using namespace varnel;
using namespace varnel::cli;

static const char* kHelp = R"(Usage:
  varnel-convert --from ENC --to ENC [--mode plain|scripts|encodings]
                 [--dedris-variant Ededris|Dedris] [--format F]
                 [--selection START:LENGTH] INPUT OUTPUT
  varnel-convert --from ENC --to ENC [options] --out-dir DIR INPUT...
  varnel-convert --detect INPUT
  varnel-convert --sort [--format F] INPUT OUTPUT
  varnel-convert --extension to-basic|to-extension|to-jbhgzwbz|to-a-tibetan
                 [--format F] INPUT OUTPUT
  varnel-convert --help

Converts Tibetan documents between the encodings BZD, TY, FZ, HG, Himalaya
(Unicode Tibetan) and Sambhota (the Dedris font family), as the window's Convert
command does, and the font families used outside China and Extended Wylie.

ENC                BZD, TY, FZ, HG, Himalaya, Sambhota, or
                   TMW        Tibetan Machine Web (TibetanMachineWeb, ..Web1 .. 9)
                   TM         Tibetan Machine (TibetanMachine, ..Skt1 .. 4)
                   Sambhota1  Sambhota 1.0 (Sama, Samb, Samc; Esama, Esamb, Esamc)
                   LTibetan   LTibetan and LMantra
                   TCRC       TCRC Bod-Yig (TCRC Youtso, TCRC Youtsoweb)
                   EWTS       Extended Wylie transliteration
                   (any letter case).
--mode             plain (default): every character through the source table;
                   scripts: only text in the source encoding's marker font, other
                   scripts keep their fonts; encodings: every legacy and font-family
                   font through its own table. For EWTS: plain reads or writes the
                   whole text; scripts and encodings only the Tibetan (to EWTS) or
                   the text in Tahoma (from EWTS), other text keeps its font.
--dedris-variant   the Dedris family written for Sambhota output (default Ededris).
--selection S:L    convert only the characters S .. S+L-1 (a paragraph break counts
                   as two characters, CR LF); the rest of the document is kept.
--out-dir DIR      batch: writes DIR/<input base name>.<extension of the format>, never
                   over an input; one line per failed file on stderr, a progress bar on
                   stderr when it is a terminal; exit 1 if any file failed (the others
                   are still written).
--detect           prints "kind: <status message of the file kind, in Chinese>" and
                   "encoding: <BZD|TY|FZ|HG|Himalaya|Sambhota|TMW|TM|Sambhota1|
                   LTibetan|TCRC|Chinese|none>".
--sort             sorts the lines in Tibetan dictionary order (unrankable lines after
                   the ranked ones).
--extension        to-basic: extension set A to Unicode Tibetan; to-extension: the
                   reverse; to-jbhgzwbz / to-a-tibetan: swap the two HG font variants.
--format F         rtf, utf8 (no mark), utf16 (little-endian with mark), gbk, doc,
                   docx or odt. Default from OUTPUT's extension: .rtf, .doc, .docx,
                   .odt; .txt and anything else utf8. Text formats end lines with
                   CR LF. gbk writes "?" for what code page 936 cannot hold and reports
                   the count on stderr.

INPUT is read exactly as the window's Open reads it (RTF, Word documents, UTF-16 and
UTF-8 with or without byte-order mark, code page 936 text, proof files) and the
source encoding is detected the same way. A plain text carries no fonts, so --from
Sambhota (or another font family) needs a rich-text input. When the input's font
does not fit the source encoding, the conversion runs anyway and says so on stderr.

Exit status: 0 success; 1 unreadable input or unwritable output (no partial output
file is left); 2 bad arguments, source equal to target, or a route that cannot run.
)";

static bool ParseSelection(const QString& v, Options& o) {
    const QStringList parts = v.split(u':');
    if (parts.size() != 2) return false;
    bool ok1 = false, ok2 = false;
    o.selStart = parts[0].toInt(&ok1);
    o.selLength = parts[1].toInt(&ok2);
    o.hasSelection = ok1 && ok2 && o.selStart >= 0 && o.selLength >= 0;
    return o.hasSelection;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    Options o;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        auto next = [&](QString* out) {
            if (i + 1 >= args.size()) return false;
            *out = args[++i];
            return true;
        };
        QString v;
        if (a == u"--help" || a == u"-h") {
            std::fputs(kHelp, stdout);
            return kExitOk;
        } else if (a == u"--from" || a == u"--to") {
            if (!next(&v)) return Usage(a + QStringLiteral(" needs an encoding"));
            const auto e = EncodingByCodeLoose(v);
            if (!e) return Usage(QStringLiteral("unknown encoding: ") + v);
            (a == u"--from" ? o.from : o.to) = e;
        } else if (a == u"--mode") {
            if (!next(&v) || (v != u"plain" && v != u"scripts" && v != u"encodings"))
                return Usage(QStringLiteral("--mode takes plain, scripts or encodings"));
            o.mode = v;
        } else if (a == u"--dedris-variant") {
            if (!next(&v) || (v != u"Ededris" && v != u"Dedris"))
                return Usage(QStringLiteral("--dedris-variant takes Ededris or Dedris"));
            o.dedrisVariant = v;
        } else if (a == u"--format") {
            OutputFormat f;
            if (!next(&v) || !ParseOutputFormat(v, &f))
                return Usage(QStringLiteral("--format takes rtf, utf8, utf16, gbk, doc, docx or odt"));
            o.format = f;
        } else if (a == u"--selection") {
            if (!next(&v) || !ParseSelection(v, o))
                return Usage(QStringLiteral("--selection takes START:LENGTH"));
        } else if (a == u"--out-dir") {
            if (!next(&o.outDir)) return Usage(QStringLiteral("--out-dir needs a folder"));
        } else if (a == u"--detect") {
            o.command = QStringLiteral("detect");
        } else if (a == u"--sort") {
            o.command = QStringLiteral("sort");
        } else if (a == u"--extension") {
            if (!next(&v) || (v != u"to-basic" && v != u"to-extension" && v != u"to-jbhgzwbz" &&
                              v != u"to-a-tibetan"))
                return Usage(QStringLiteral("--extension takes to-basic, to-extension, to-jbhgzwbz or to-a-tibetan"));
            o.command = QStringLiteral("extension");
            o.extension = v;
        } else if (a.startsWith(u"--")) {
            return Usage(QStringLiteral("unknown option: ") + a);
        } else {
            positional << a;
        }
    }
    if (o.command.isEmpty()) {
        if (!o.from && !o.to) return Usage(QStringLiteral("nothing to do"));
        if (!o.from || !o.to) return Usage(QStringLiteral("--from and --to go together"));
        if (*o.from == *o.to) return Usage(QStringLiteral("source and target are the same encoding"));
        o.command = QStringLiteral("convert");
    }
    if (o.command == u"convert" && !o.outDir.isEmpty()) {
        if (positional.isEmpty()) return Usage(QStringLiteral("no input files"));
        o.inputs = positional;
    } else if (o.command == u"detect") {
        if (positional.size() != 1) return Usage(QStringLiteral("--detect takes one INPUT"));
        o.inputs = positional;
    } else {
        if (positional.size() != 2) return Usage(QStringLiteral("expected INPUT and OUTPUT"));
        o.inputs = {positional[0]};
        o.output = positional[1];
    }
    if (o.command == u"convert") return RunConvert(o);
    if (o.command == u"detect") return RunDetect(o);
    if (o.command == u"sort") return RunSort(o);
    return RunExtension(o);
}
