// varnel-convert --from/--to, run as a process: results, the document and the streamed
// text paths agreeing, selections, batches and exit codes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "text/Encodings.h"
#include "text/StyledText.h"
#include "text/rtf/Rtf.h"

using namespace varnel;

namespace {

const QString kBkraShis = QStringLiteral("བཀྲ་ཤིས་བདེ་ལེགས།");

struct Outcome {
    int code = -1;
    QString err;
};

Outcome Convert(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VARNEL_CONVERT_EXE), args);
    p.waitForFinished(60000);
    return Outcome{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Utf16(const QString& s) {
    QByteArray b("\xFF\xFE", 2);
    b.append(reinterpret_cast<const char*>(s.constData()), s.size() * 2);
    return b;
}

QString ReadUtf16(const QString& path) {
    const QByteArray b = Read(path);
    if (!b.startsWith("\xFF\xFE")) return QStringLiteral("<no mark>");
    return QString(reinterpret_cast<const QChar*>(b.constData() + 2), (b.size() - 2) / 2);
}

StyledText ReadRtfFile(const QString& path) {
    const rtf::ReadResult r = rtf::ReadRtf(Read(path));
    EXPECT_TRUE(r.ok) << path.toStdString();
    return r.text;
}

CharFormat Fmt(const QString& font, double size, int color = kAutoColor) {
    CharFormat f;
    f.font = font;
    f.size = size;
    f.color = color;
    return f;
}

QString Hex(const QString& s) {
    QString out;
    for (QChar c : s) out += QString::asprintf("%04X ", c.unicode());
    return out.trimmed();
}

// The runs, without a trailing paragraph mark that an RTF round trip may add.
QList<StyledRun> Runs(const StyledText& t) {
    QList<StyledRun> out = t.runs();
    while (!out.isEmpty() && out.last().text == u"\r\n") out.removeLast();
    if (!out.isEmpty() && out.last().text.endsWith(u"\r\n")) out.last().text.chop(2);
    return out;
}

class ConvertCommand : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

}  // namespace

TEST_F(ConvertCommand, BzdExampleAsTextAndAsRtf) {
    Write(path("in.txt"), "\xEF\xBB\xBF" + kBkraShis.toUtf8() + "\r\n");
    const QString expected = "642C 8C79 FE3D 975B 90A6 FE3D 642C 7092 FE3D 70B9 7F62 90A6 FE40";
    Outcome r = Convert({"--from", "himalaya", "--to", "BZD", "--format", "utf16", path("in.txt"), path("out.txt")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(Hex(ReadUtf16(path("out.txt"))), expected + " 000D 000A");  // the trailing break is kept

    r = Convert({"--from", "Himalaya", "--to", "BZD", path("in.txt"), path("out.rtf")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QList<StyledRun> runs = Runs(ReadRtfFile(path("out.rtf")));
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(Hex(runs[0].text), expected);
    EXPECT_EQ(runs[0].format.font, u"BZDBT");
    // A UTF-8 text opens at 12 points; the BZD font draws Tibetan at half size.
    EXPECT_EQ(runs[0].format.size, 6);
    EXPECT_EQ(runs[0].format.color, kAutoColor);  // the document's colours stay

    // Asked to, the converted text is marked navy as in the window.
    r = Convert({"--from", "Himalaya", "--to", "BZD", "--mark-converted", path("in.txt"), path("navy.rtf")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QList<StyledRun> navy = Runs(ReadRtfFile(path("navy.rtf")));
    ASSERT_EQ(navy.size(), 1);
    EXPECT_EQ(navy[0].text, runs[0].text);
    EXPECT_EQ(navy[0].format.color, kNavy);
    EXPECT_NE(Convert({"--sort", "--mark-converted", path("in.txt"), path("s.txt")}).code, 0);
}

TEST_F(ConvertCommand, TyThreeRunsInScriptsMode) {
    const StyledText doc(QString(QChar(0x0F40)) + QStringLiteral("A ") + QChar(0x4E00), Fmt(kHimalayaFont, 24));
    Write(path("in.rtf"), rtf::WriteRtf(doc));
    const Outcome r = Convert({"--from", "Himalaya", "--to", "TY", "--mode", "scripts", path("in.rtf"), path("out.rtf")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QList<StyledRun> runs = Runs(ReadRtfFile(path("out.rtf")));
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(Hex(runs[0].text), u"7E71");
    EXPECT_EQ(runs[0].format.font, u"CHINATIBET");
    EXPECT_EQ(runs[1].text, u"A");
    EXPECT_EQ(runs[1].format.font, kTahoma);
    EXPECT_EQ(Hex(runs[2].text), u"0020 4E00");
    EXPECT_EQ(runs[2].format.font, kSongTi);
    // Tibetan in TY is drawn at half size; the other scripts keep theirs.
    EXPECT_EQ(runs[0].format.size, 12);
    EXPECT_EQ(runs[1].format.size, 24);
    EXPECT_EQ(runs[2].format.size, 24);
    for (const StyledRun& run : runs) EXPECT_EQ(run.format.color, kAutoColor);
}

TEST_F(ConvertCommand, SelectionConvertsOnlyItsCharactersThroughTwoSteps) {
    // "head " + BZD text + " tail": the selection covers the BZD text only.
    QString bzd;
    {
        Write(path("u.txt"), "\xEF\xBB\xBF" + kBkraShis.toUtf8());
        ASSERT_EQ(Convert({"--from", "Himalaya", "--to", "BZD", "--format", "utf16", path("u.txt"), path("b.txt")}).code, 0);
        bzd = ReadUtf16(path("b.txt"));
        ASSERT_EQ(Convert({"--from", "Himalaya", "--to", "TY", "--format", "utf16", path("u.txt"), path("t.txt")}).code, 0);
    }
    const QString ty = ReadUtf16(path("t.txt"));
    StyledText doc;
    doc.append(u"head "_qs, Fmt("Arial", 10));
    doc.append(bzd, Fmt("BZDBT", 12));
    doc.append(u" tail"_qs, Fmt("Arial", 10));
    Write(path("doc.rtf"), rtf::WriteRtf(doc));
    for (const char* mode : {"plain", "scripts", "encodings"}) {
        const Outcome r = Convert({"--from", "BZD", "--to", "TY", "--mode", mode, "--selection",
                               QStringLiteral("5:%1").arg(bzd.size()), path("doc.rtf"), path("out.rtf")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const StyledText out = ReadRtfFile(path("out.rtf"));
        EXPECT_EQ(out.plainText().trimmed(), u"head "_qs + ty + u" tail"_qs) << mode;
        const QList<StyledRun> runs = Runs(out);
        ASSERT_GE(runs.size(), 3) << mode;
        EXPECT_EQ(runs.first().format.font, u"Arial") << mode;
        EXPECT_EQ(runs[1].format.font, u"CHINATIBET") << mode;
    }
}

// Text -> text streams; text -> RTF goes through the document model. Both must give
// the same text, in every mode where the text does not depend on fonts.
TEST_F(ConvertCommand, StreamedTextMatchesTheDocumentPath) {
    QString text;
    for (int i = 0; i < 300; ++i) text += kBkraShis + QStringLiteral(" ཀྲུང་གོ 中文 abc\n");  // LF only: becomes CR LF
    text += QString(1500, QChar(0x0F40));                                        // a long stretch without tsheg
    Write(path("u.txt"), "\xEF\xBB\xBF" + text.toUtf8());
    for (const char* mode : {"plain", "scripts", "encodings"}) {
        for (const char* to : {"BZD", "FZ", "HG"}) {
            ASSERT_EQ(Convert({"--from", "Himalaya", "--to", to, "--mode", mode, "--format", "utf16", path("u.txt"),
                               path("s.txt")}).code, 0);
            ASSERT_EQ(Convert({"--from", "Himalaya", "--to", to, "--mode", mode, path("u.txt"), path("d.rtf")}).code, 0);
            const QString streamed = ReadUtf16(path("s.txt"));
            EXPECT_TRUE(streamed.contains(u"\r\n"));
            EXPECT_FALSE(streamed.contains(QRegularExpression(u"\r(?!\n)|(?<!\r)\n"_qs)));
            QString viaDocument = ReadRtfFile(path("d.rtf")).plainText();
            while (viaDocument.endsWith(u"\r\n")) viaDocument.chop(2);
            EXPECT_EQ(streamed, viaDocument) << mode << " " << to;
        }
    }
    // Legacy -> Unicode and legacy -> legacy, in every mode: the font-aware modes read
    // the one font the open gives the text, which may or may not be the source's.
    ASSERT_EQ(Convert({"--from", "Himalaya", "--to", "BZD", "--format", "utf16", path("u.txt"), path("b.txt")}).code, 0);
    for (const char* mode : {"plain", "scripts", "encodings"}) {
        for (const char* from : {"BZD", "TY"}) {
            for (const char* to : {"Himalaya", "TY", "FZ"}) {
                if (QByteArray(from) == to) continue;
                SCOPED_TRACE(std::string(mode) + " " + from + " " + to);
                // --force: TY in the font-aware modes leaves this BZD text as it is.
                ASSERT_EQ(Convert({"--from", from, "--to", to, "--mode", mode, "--force", "--format", "utf16",
                                   path("b.txt"), path("s.txt")}).code, 0);
                ASSERT_EQ(Convert({"--from", from, "--to", to, "--mode", mode, "--force", path("b.txt"), path("d.rtf")}).code,
                          0);
                QString viaDocument = ReadRtfFile(path("d.rtf")).plainText();
                while (viaDocument.endsWith(u"\r\n")) viaDocument.chop(2);
                EXPECT_EQ(ReadUtf16(path("s.txt")), viaDocument);
            }
        }
    }
    // Legacy text saved in code page 936, the usual form of BZD plain text: both paths
    // agree, and the Tibetan comes back (the Chinese words of this sample are BZD codes
    // too, and plain mode converts every character).
    ASSERT_EQ(Convert({"--from", "Himalaya", "--to", "BZD", "--format", "gbk", path("u.txt"), path("g.txt")}).code, 0);
    ASSERT_EQ(Convert({"--from", "BZD", "--to", "Himalaya", "--format", "utf16", path("g.txt"), path("s.txt")}).code, 0);
    ASSERT_EQ(Convert({"--from", "BZD", "--to", "Himalaya", path("g.txt"), path("d.rtf")}).code, 0);
    QString viaDocument = ReadRtfFile(path("d.rtf")).plainText();
    while (viaDocument.endsWith(u"\r\n")) viaDocument.chop(2);
    const QString streamed = ReadUtf16(path("s.txt"));
    EXPECT_EQ(streamed, viaDocument);
    EXPECT_TRUE(streamed.startsWith(kBkraShis + QStringLiteral(" ཀྲུང་གོ ")));
    EXPECT_TRUE(streamed.endsWith(QString(1500, QChar(0x0F40))));
}

// Himalaya -> X -> Himalaya gives back every character of a file, its trailing line
// breaks included, through each encoding and each output format that can hold it
// (Sambhota needs fonts: RTF).
TEST_F(ConvertCommand, RoundTripKeepsEveryCharacterAndTheTrailingBreaks) {
    const QString text = kBkraShis + u"\r\nཀ་ abc\r\n\r\n"_qs;
    Write(path("u.txt"), "\xEF\xBB\xBF" + text.toUtf8());
    const struct {
        const char* to;
        const char* format;
        const char* file;
    } cases[] = {
        {"BZD", "utf8", "x.txt"}, {"TY", "utf16", "x.txt"}, {"FZ", "gbk", "x.txt"},  {"HG", "utf16", "x.txt"},
        {"BZD", "rtf", "x.rtf"},  {"TY", "rtf", "x.rtf"},   {"FZ", "rtf", "x.rtf"},  {"HG", "rtf", "x.rtf"},
        {"Sambhota", "rtf", "x.rtf"},
    };
    for (const auto& c : cases) {
        Outcome r = Convert({"--from", "Himalaya", "--to", c.to, "--format", c.format, path("u.txt"), path(c.file)});
        ASSERT_EQ(r.code, 0) << c.to << " " << c.format << ": " << r.err.toStdString();
        r = Convert({"--from", c.to, "--to", "Himalaya", "--format", "utf16", path(c.file), path("back.txt")});
        ASSERT_EQ(r.code, 0) << c.to << " " << c.format << ": " << r.err.toStdString();
        EXPECT_EQ(ReadUtf16(path("back.txt")), text) << c.to << " " << c.format;
    }
}

TEST_F(ConvertCommand, ExitCodesAndNoPartialOutput) {
    Write(path("u.txt"), "\xEF\xBB\xBF" + kBkraShis.toUtf8());
    // Missing input: 1, nothing written.
    Outcome r = Convert({"--from", "Himalaya", "--to", "BZD", path("missing.txt"), path("o1.txt")});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(QFile::exists(path("o1.txt")));
    // Unwritable output: 1.
    r = Convert({"--from", "Himalaya", "--to", "BZD", path("u.txt"), path("no/such/dir/o.txt")});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(r.err.isEmpty());
    // Sambhota needs fonts: a plain text is refused with 2.
    r = Convert({"--from", "Sambhota", "--to", "Himalaya", path("u.txt"), path("o2.txt")});
    EXPECT_EQ(r.code, 2);
    EXPECT_FALSE(QFile::exists(path("o2.txt")));
    // A selection outside the document holds nothing: 2.
    r = Convert({"--from", "Himalaya", "--to", "BZD", "--selection", "500:3", path("u.txt"), path("o3.txt")});
    EXPECT_EQ(r.code, 2);
    EXPECT_FALSE(QFile::exists(path("o3.txt")));
    // Same encoding: 2.
    EXPECT_EQ(Convert({"--from", "BZD", "--to", "bzd", path("u.txt"), path("o4.txt")}).code, 2);
}

// Only a document with fonts of its own can have the wrong one; a plain text carries
// none, whatever font detection would show it in.
TEST_F(ConvertCommand, WarnsWhenTheFontDoesNotFitTheSourceButConverts) {
    Write(path("u.rtf"), rtf::WriteRtf(StyledText(kBkraShis, Fmt(kHimalayaFont, 24))));
    Write(path("u.txt"), "\xEF\xBB\xBF" + kBkraShis.toUtf8());
    // --force: TY leaves this Unicode text as it is, which alone would stop the run.
    for (const QString& out : {path("o.txt"), path("o.rtf")}) {
        const Outcome r = Convert({"--from", "TY", "--to", "Himalaya", "--force", path("u.rtf"), out});
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(r.err.contains(u"does not fit")) << r.err.toStdString();
        EXPECT_TRUE(QFile::exists(out));
        const Outcome plain = Convert({"--from", "TY", "--to", "Himalaya", "--force", path("u.txt"), out});
        EXPECT_EQ(plain.code, 0);
        EXPECT_TRUE(plain.err.isEmpty()) << plain.err.toStdString();
    }
    const Outcome fits = Convert({"--from", "Himalaya", "--to", "TY", path("u.rtf"), path("o2.txt")});
    EXPECT_EQ(fits.code, 0);
    EXPECT_FALSE(fits.err.contains(u"does not fit")) << fits.err.toStdString();
}

TEST_F(ConvertCommand, BatchWritesEachInputAndReportsFailures) {
    QDir().mkpath(path("in"));
    Write(path("in/a.txt"), "\xEF\xBB\xBF" + kBkraShis.toUtf8());
    Write(path("in/b.rtf"), rtf::WriteRtf(StyledText(kBkraShis, Fmt(kHimalayaFont, 24))));
    Outcome r = Convert({"--from", "Himalaya", "--to", "FZ", "--out-dir", path("out"), path("in/a.txt"), path("in/b.rtf"),
                     path("in/missing.txt")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();  // one line, for the missing file
    EXPECT_TRUE(r.err.contains(u"missing.txt"));
    EXPECT_TRUE(QFile::exists(path("out/a.txt")));
    EXPECT_TRUE(QFile::exists(path("out/b.rtf")));
    EXPECT_EQ(ReadRtfFile(path("out/b.rtf")).runs().value(0).format.font, u"方正藏文新白体");

    // Never over an input, and never twice to one output.
    r = Convert({"--from", "Himalaya", "--to", "FZ", "--format", "utf8", "--out-dir", path("in"), path("in/a.txt")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(Read(path("in/a.txt")), "\xEF\xBB\xBF" + kBkraShis.toUtf8());
    Write(path("in/c.txt"), "\xEF\xBB\xBF" + kBkraShis.toUtf8());
    QDir().mkpath(path("in2"));
    Write(path("in2/c.txt"), "\xEF\xBB\xBF" + kBkraShis.toUtf8());
    r = Convert({"--from", "Himalaya", "--to", "FZ", "--out-dir", path("out2"), path("in/c.txt"), path("in2/c.txt")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(QFile::exists(path("out2/c.txt")));
}

// Files converted concurrently give the sequential run's outputs and messages: each
// file's lines together, in the order of the inputs, and the same exit status. Inputs
// that share an output name are decided as one after another: the first that converts
// is written, the later ones fail.
TEST_F(ConvertCommand, ParallelBatchMatchesTheSequentialRun) {
    QDir().mkpath(path("in"));
    QDir().mkpath(path("in2"));
    QStringList inputs;
    for (int i = 0; i < 24; ++i) {
        const QString name = path(QStringLiteral("in/f%1").arg(i, 2, 10, QLatin1Char('0')));
        // Stacks TY has no row for, a different number in each file's report.
        const QString text = kBkraShis.repeated(1 + i * 37) + QStringLiteral("མྣཱ་").repeated(i) + QStringLiteral("\r\n");
        if (i % 3 == 0) {
            Write(name + ".rtf", rtf::WriteRtf(StyledText(text, Fmt(kHimalayaFont, 24))));
            inputs << name + ".rtf";
        } else {
            // A byte that cannot be decoded: a message of this file's own.
            Write(name + ".txt", text.toUtf8() + (i % 4 == 1 ? QByteArray("\xFF") : QByteArray()));
            inputs << name + ".txt";
        }
        if (i % 7 == 3) inputs << path(QStringLiteral("in/missing%1.txt").arg(i));
    }
    // Three would be written as same.txt: the first (missing) fails, the second
    // converts, the third finds the output taken.
    Write(path("in2/same.txt"), kBkraShis.toUtf8());
    QDir().mkpath(path("in3"));
    Write(path("in3/same.txt"), kBkraShis.toUtf8() + kBkraShis.toUtf8());
    inputs.insert(2, path("in/same.txt"));
    inputs.insert(9, path("in2/same.txt"));
    inputs << path("in3/same.txt");

    auto run = [&](const QString& jobs, const QString& out) {
        return Convert(QStringList{"--from", "Himalaya", "--to", "TY", "-j", jobs, "--report", path(out + ".tsv"),
                                   "--out-dir", path(out)} +
                       inputs);
    };
    const Outcome one = run("1", "o1");
    ASSERT_EQ(one.code, 1) << one.err.toStdString();
    EXPECT_TRUE(one.err.contains(u"missing3.txt")) << one.err.toStdString();
    EXPECT_TRUE(one.err.contains(u"in3/same.txt: the output")) << one.err.toStdString();
    EXPECT_TRUE(Read(path("o1.tsv")).contains("\t23\t")) << Read(path("o1.tsv")).toStdString();
    ASSERT_EQ(Convert({"--from", "Himalaya", "--to", "TY", path("in2/same.txt"), path("same.txt")}).code, 0);
    EXPECT_EQ(Read(path("o1/same.txt")), Read(path("same.txt")));
    for (const QString& jobs : {QStringLiteral("2"), QStringLiteral("5")}) {
        SCOPED_TRACE(jobs.toStdString());
        const QString out = QStringLiteral("o") + jobs;
        Outcome many = run(jobs, out);
        EXPECT_EQ(many.code, one.code);
        EXPECT_EQ(many.err.replace(path(out), path("o1")), one.err);
        // The report file holds the list of the last file that converted, as one after another.
        EXPECT_EQ(Read(path(out + ".tsv")), Read(path("o1.tsv")));
        const QStringList names = QDir(path("o1")).entryList(QDir::Files);
        EXPECT_EQ(names.size(), 25);
        EXPECT_EQ(QDir(path(out)).entryList(QDir::Files), names);
        for (const QString& n : names) EXPECT_EQ(Read(path(out + "/" + n)), Read(path("o1/" + n))) << n.toStdString();
    }
}

// Long stretches that decide no block (Tibetan without a tsheg, with and without
// spaces; Latin text) are converted ahead in pieces while the text streams: the
// result must still be the document path's, in every mode.
TEST_F(ConvertCommand, StreamedLongStretchesMatchTheDocumentPath) {
    QString text = QString(70000, QChar(0x0F40)) + QStringLiteral("ཀཁ ").repeated(40000) +
                   QStringLiteral("abc ").repeated(30000);
    for (int i = 0; i < 2000; ++i) text += kBkraShis + QStringLiteral(" ཀྲུང་གོ\r\n");
    text += QString(3000, QChar(0x0F41)) + QStringLiteral("\r\n\r\n\r\n");
    Write(path("u.txt"), text.toUtf8());
    auto viaDocument = [&](const QString& rtfPath) { return ReadRtfFile(rtfPath).plainText(); };
    // Where two long texts part, for the failure message.
    auto Difference = [](const QString& a, const QString& b) {
        qsizetype i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
        if (i == a.size() && i == b.size()) return std::string("same");
        return QStringLiteral("lengths %1 / %2, first difference at %3: %4 / %5")
            .arg(a.size())
            .arg(b.size())
            .arg(i)
            .arg(Hex(a.mid(std::max<qsizetype>(0, i - 3), 8)), Hex(b.mid(std::max<qsizetype>(0, i - 3), 8)))
            .toStdString();
    };
    for (const char* mode : {"plain", "scripts"}) {
        for (const char* to : {"BZD", "HG"}) {
            SCOPED_TRACE(std::string(mode) + " " + to);
            ASSERT_EQ(Convert({"--from", "Himalaya", "--to", to, "--mode", mode, "--format", "utf16", path("u.txt"),
                               path("s.txt")}).code, 0);
            ASSERT_EQ(Convert({"--from", "Himalaya", "--to", to, "--mode", mode, path("u.txt"), path("d.rtf")}).code, 0);
            EXPECT_EQ(Difference(ReadUtf16(path("s.txt")), viaDocument(path("d.rtf"))), "same");
        }
    }
    // Without any tsheg the separating modes cut blocks of 1000 units, which here fall
    // inside stacks; the plain mode makes one block of it all.
    Write(path("n.txt"), QStringLiteral("ཀྲ ").repeated(100000).toUtf8());
    for (const char* mode : {"plain", "scripts"}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(Convert({"--from", "Himalaya", "--to", "BZD", "--mode", mode, "--format", "utf16", path("n.txt"),
                           path("s.txt")}).code, 0);
        ASSERT_EQ(Convert({"--from", "Himalaya", "--to", "BZD", "--mode", mode, path("n.txt"), path("d.rtf")}).code, 0);
        EXPECT_EQ(Difference(ReadUtf16(path("s.txt")), viaDocument(path("d.rtf"))), "same");
    }
    // Legacy -> legacy and legacy -> Unicode, from a text that ends in line breaks.
    ASSERT_EQ(Convert({"--from", "Himalaya", "--to", "BZD", "--format", "utf16", path("u.txt"), path("b.txt")}).code, 0);
    Write(path("b2.txt"), Read(path("b.txt")) + Utf16(QStringLiteral("\r\n\r\n")).mid(2));
    for (const char* to : {"TY", "Himalaya"}) {
        SCOPED_TRACE(to);
        ASSERT_EQ(Convert({"--from", "BZD", "--to", to, "--format", "utf16", path("b2.txt"), path("s.txt")}).code, 0);
        ASSERT_EQ(Convert({"--from", "BZD", "--to", to, path("b2.txt"), path("d.rtf")}).code, 0);
        EXPECT_EQ(Difference(ReadUtf16(path("s.txt")), viaDocument(path("d.rtf"))), "same");
    }
}

// A whole RTF document converts into its own layout: tables, pictures, notes, headers,
// footers and paragraph properties stay, the text of every part converts, and the
// document comes back as it was.
TEST_F(ConvertCommand, RtfKeepsItsLayoutAndConvertsEveryPart) {
    QFile fixture(QStringLiteral(VARNEL_TEST_DATA "/rtf/word-layout.rtf"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray original = fixture.readAll();
    Write(path("in.rtf"), original);
    Outcome r = Convert({"--from", "Himalaya", "--to", "BZD", path("in.rtf"), path("bzd.rtf")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile out(path("bzd.rtf"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray bzd = out.readAll();
    for (const char* s : {"\\trowd", "\\cell ", "\\row ", "\\pict", "\\footnote", "\\header ", "\\footer ", "\\qc ",
                          "\\qj ", "\\li1440", "\\fi-720", "\\ls1"})
        EXPECT_EQ(bzd.count(s), original.count(s)) << s;
    // The header's and the footnote's text converted too.
    const QString text = rtf::ReadRtfKeepingLayout(bzd).text.plainText();
    EXPECT_FALSE(text.contains(QStringLiteral("བོད་ཡིག་")));
    EXPECT_FALSE(text.contains(QStringLiteral("མཆན་འགྲེལ་")));

    r = Convert({"--from", "BZD", "--to", "Himalaya", path("bzd.rtf"), path("back.rtf")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile back(path("back.rtf"));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(rtf::ReadRtfKeepingLayout(back.readAll()).text.plainText(),
              rtf::ReadRtfKeepingLayout(original).text.plainText());
}
