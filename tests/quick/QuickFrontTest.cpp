// varnel-convert (the quick front) against varnel-convert-full on the same inputs:
// output bytes and permissions, stdout, stderr and exit status must be the same, and
// the common cases must really be converted by the front (it notes the path it took
// in the file named by VARNEL_QUICK_TRACE).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <elf.h>
#include <sys/stat.h>
#include <functional>
#include <random>
#include <vector>

#include "cli/CliProcess.h"
#include "engine/LegacyTables.h"

namespace {

using clitest::ReadFileBytes;
using clitest::WriteFileBytes;

struct Outcome {
    int code = -1;
    QByteArray out;
    QString err;
    QByteArray output;  // the output file's bytes after the run; "<none>" when absent
    int mode = -1;      // its permissions
    QByteArray path;    // "quick" or "full" (the front only)
    bool operator==(const Outcome& o) const {
        return code == o.code && out == o.out && err == o.err && output == o.output && mode == o.mode;
    }
};

void PrintTo(const Outcome& r, std::ostream* os) {
    *os << "exit " << r.code << ", stderr \"" << r.err.toStdString() << "\", " << r.output.size()
        << " output bytes, mode " << std::oct << r.mode << std::dec << ", path " << r.path.trimmed().toStdString();
}

class QuickFront : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString file(const QString& name) const { return dir.filePath(name); }

    Outcome run(const char* exe, QStringList args, const QString& output) {
        const QString trace = file(QStringLiteral("trace"));
        QFile::remove(trace);
        QList<QByteArray> argv;
        for (const QString& a : args) argv << QFile::encodeName(a);
        clitest::ProcessSetup setup;
        setup.program = exe;
        setup.environment = {"VARNEL_QUICK_TRACE=" + QFile::encodeName(trace)};
        const clitest::Result ran = clitest::RunProcess(argv, setup);
        Outcome r;
        r.code = ran.code;
        r.out = ran.out;
        r.err = ran.err;
        r.path = ReadFileBytes(trace);
        struct stat st {};
        if (!output.isEmpty() && ::stat(QFile::encodeName(output).constData(), &st) == 0) {
            r.output = ReadFileBytes(output);
            r.mode = int(st.st_mode & 07777);
        } else {
            r.output = "<none>";
        }
        return r;
    }

    // Runs the front and then the full program with the same arguments, the output
    // put back as it was before each run by `reset`; returns the front's run after
    // checking that both agree.
    Outcome compare(const QStringList& args, const QString& output, const std::function<void()>& reset = {}) {
        if (reset) reset();
        else if (!output.isEmpty()) QFile::remove(output);
        const Outcome front = run(VARNEL_CONVERT_EXE, args, output);
        if (reset) reset();
        else if (!output.isEmpty()) QFile::remove(output);
        const Outcome full = run(VARNEL_CONVERT_FULL_EXE, args, output);
        EXPECT_EQ(front, full) << args.join(u' ').toStdString();
        return front;
    }
};

QByteArray Utf16Mark(const QString& s) {
    return QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

// The front links neither Qt nor ICU: its dynamic section, if it has one, names no
// such library.
TEST(QuickFrontBinary, LinksNoQtAndNoIcu) {
    const QByteArray elf = ReadFileBytes(QStringLiteral(VARNEL_CONVERT_EXE));
    ASSERT_GT(elf.size(), qsizetype(sizeof(Elf64_Ehdr)));
    const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(elf.constData());
    ASSERT_EQ(QByteArray(reinterpret_cast<const char*>(eh->e_ident), 4), QByteArray(ELFMAG));
    const auto* ph = reinterpret_cast<const Elf64_Phdr*>(elf.constData() + eh->e_phoff);
    const Elf64_Phdr* dynamic = nullptr;
    std::vector<const Elf64_Phdr*> loads;
    for (int i = 0; i < eh->e_phnum; ++i) {
        if (ph[i].p_type == PT_DYNAMIC) dynamic = &ph[i];
        if (ph[i].p_type == PT_LOAD) loads.push_back(&ph[i]);
    }
    if (!dynamic) return;  // linked statically: nothing is loaded
    auto fileOffset = [&](Elf64_Addr addr) -> qint64 {
        for (const Elf64_Phdr* l : loads)
            if (addr >= l->p_vaddr && addr < l->p_vaddr + l->p_filesz) return qint64(addr - l->p_vaddr + l->p_offset);
        return -1;
    };
    const auto* dyn = reinterpret_cast<const Elf64_Dyn*>(elf.constData() + dynamic->p_offset);
    qint64 strtab = -1;
    std::vector<Elf64_Xword> needed;
    for (; dyn->d_tag != DT_NULL; ++dyn) {
        if (dyn->d_tag == DT_STRTAB) strtab = fileOffset(dyn->d_un.d_ptr);
        if (dyn->d_tag == DT_NEEDED) needed.push_back(dyn->d_un.d_val);
    }
    ASSERT_TRUE(needed.empty() || strtab >= 0);
    for (Elf64_Xword n : needed) {
        const QByteArray name(elf.constData() + strtab + n);
        EXPECT_FALSE(name.contains("Qt")) << name.constData();
        EXPECT_FALSE(name.contains("icu")) << name.constData();
    }
}

// The corpus, as UTF-8 and as UTF-16 with mark, to each legacy encoding and back (and
// one legacy encoding to another), written as UTF-8 and as UTF-16: the front converts
// every one of them itself, with the full program's bytes and messages.
TEST_F(QuickFront, CorpusBothWaysMatchesTheFullProgram) {
    const QDir corpus(QStringLiteral(VARNEL_SHARED_DIR "/corpus"));
    const QStringList texts = corpus.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(texts.isEmpty());
    const QString out = file(QStringLiteral("out.txt"));
    int n = 0;
    for (const QString& name : texts) {
        const QByteArray utf8 = ReadFileBytes(corpus.filePath(name));
        const QString input8 = file(QStringLiteral("in8.txt")), input16 = file(QStringLiteral("in16.txt")),
                      legacy = file(QStringLiteral("legacy.txt"));
        ASSERT_TRUE(WriteFileBytes(input8, utf8));
        ASSERT_TRUE(WriteFileBytes(input16, Utf16Mark(QString::fromUtf8(utf8))));
        for (const char* enc : {"BZD", "TY", "FZ", "HG"}) {
            const QString e = QString::fromLatin1(enc);
            const QString format = (n++ % 2) ? QStringLiteral("utf16") : QStringLiteral("utf8");
            for (const QString& in : {input8, input16}) {
                const Outcome there = compare({"--from", "Himalaya", "--to", e, "--format", format, in, out}, out);
                EXPECT_EQ(there.path, "quick\n") << name.toStdString() << " -> " << enc;
                ASSERT_EQ(there.code, 0);
            }
            ASSERT_TRUE(QFile::copy(out, legacy));
            const Outcome back = compare({"--from", e, "--to", "Himalaya", "--format", format, legacy, out}, out);
            EXPECT_EQ(back.path, "quick\n") << name.toStdString() << " <- " << enc;
            const QString other = e == u"HG" ? QStringLiteral("BZD") : QStringLiteral("HG");
            const Outcome across = compare({"--from", e, "--to", other, legacy, out}, out);
            EXPECT_EQ(across.path, "quick\n") << name.toStdString() << " " << enc << " -> " << other.toStdString();
            QFile::remove(legacy);
        }
    }
}

// Random texts made of the pieces the converters cut and reorder: stacks cut anywhere
// out of the corpus, vowels and subjoined letters in any order (which normalisation
// puts right), tsheg, shad, spaces, every kind of line break, ASCII, a Chinese
// character, and, for a legacy source, the table's own codes and codes without a row.
// Whatever the front converts itself must be the full program's to the byte; most of
// them it must convert itself.
TEST_F(QuickFront, RandomTextsMatchTheFullProgram) {
    QString corpus;
    const QDir dir(QStringLiteral(VARNEL_SHARED_DIR "/corpus"));
    for (const QString& name : dir.entryList({QStringLiteral("kangyur-*.txt")}, QDir::Files, QDir::Name))
        corpus += QString::fromUtf8(ReadFileBytes(dir.filePath(name))).left(20000);
    ASSERT_GT(corpus.size(), 1000);
    const QStringList pieces = {QStringLiteral("\u0F0B"), QStringLiteral("\u0F0D"), QStringLiteral(" "),
                                QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("\n"),
                                QStringLiteral("ab7"), QStringLiteral("\u5B57"), QStringLiteral("\u0F40"),
                                QStringLiteral("\u0F72\u0F71"), QStringLiteral("\u0F7C\u0F74"),
                                QStringLiteral("\u0F90\u0FB1"), QStringLiteral("\u0F7E\u0F80"),
                                QStringLiteral("\u0F39"), QStringLiteral("\u0FCE")};
    const char* const legacy[] = {"BZD", "TY", "FZ", "HG"};
    std::mt19937 rng(17);
    auto below = [&](int n) { return int(rng() % unsigned(n)); };
    const QString in = file(QStringLiteral("in.txt")), out = file(QStringLiteral("out.txt"));
    int quick = 0, cases = 0;
    for (int round = 0; round < 48; ++round) {
        const QString enc = QString::fromLatin1(legacy[round % 4]);
        const bool toLegacy = round % 2 == 0;
        QString text;
        if (toLegacy) {
            const int parts = 1 + below(30);
            for (int i = 0; i < parts; ++i) {
                if (below(3) == 0) {
                    text += pieces[below(int(pieces.size()))];
                } else {
                    const int at = below(int(corpus.size()) - 50);
                    text += corpus.mid(at, 1 + below(40));
                }
            }
        } else {
            const varnel::ForwardTable table = varnel::ForwardTable::Load(enc);
            const int units = 1 + below(200);
            for (int i = 0; i < units; ++i) {
                const int kind = below(10);
                char16_t c;
                if (kind < 6) {
                    // A code the table converts (or one without a row) in its pages.
                    do {
                        c = char16_t(0x8000 + rng() % 0x7800);
                        int len = 0;
                        table.value(c, &len);
                        if (len || table.isCodeWithoutRow(c)) break;
                    } while (true);
                } else {
                    c = pieces[below(int(pieces.size()))][0].unicode();
                }
                text += QChar(c);
            }
        }
        const bool utf16 = below(2);
        ASSERT_TRUE(WriteFileBytes(in, utf16 ? Utf16Mark(text) : text.toUtf8()));
        const QStringList args = toLegacy ? QStringList{"--from", "Himalaya", "--to", enc}
                                          : QStringList{"--from", enc, "--to", below(2) ? "Himalaya" : "TY"};
        const Outcome r = compare(args + QStringList{"--format", below(2) ? "utf16" : "utf8", in, out}, out);
        ++cases;
        if (r.path == "quick\n") ++quick;
    }
    EXPECT_GE(quick, cases * 3 / 4) << quick << " of " << cases << " converted by the front";
}

struct EdgeCase {
    const char* what;
    QByteArray bytes;
    QStringList args;  // before INPUT OUTPUT
    const char* path;  // the path the front must take: "quick", "full"
};

// Small inputs at the edges of what the front converts: it converts what it can
// reproduce and hands the rest over untouched; either way the result is the full
// program's.
TEST_F(QuickFront, EdgeInputsMatchTheFullProgram) {
    // A legacy code that lies among the table's codes but has no row.
    const varnel::ForwardTable bzd = varnel::ForwardTable::Load(QStringLiteral("BZD"));
    char16_t noRow = 0;
    for (unsigned c = 0x100; c < 0xFFFF && !noRow; ++c)
        if (bzd.isCodeWithoutRow(char16_t(c)) && (c < 0xD800 || c > 0xDFFF)) noRow = char16_t(c);
    ASSERT_NE(noRow, 0);
    const QStringList toBzd{"--from", "Himalaya", "--to", "BZD"};
    const QStringList fromBzd{"--from", "BZD", "--to", "Himalaya"};
    const QString line = QStringLiteral("བཀྲ་ཤིས་བདེ་ལེགས།");
    // Over a megabyte of ASCII, then Tibetan: the full program takes the start for
    // code page 936 and reads the rest again before it settles on UTF-8.
    const QByteArray asciiThenTibetan = QByteArray(1100000, 'a') + "\r\n" + line.toUtf8();
    // A Tibetan stretch with no place to cut it for far longer than a read.
    QString longStretch;
    for (int i = 0; i < 60000; ++i) longStretch += QStringLiteral("ཀ་");
    // A text in which nothing converts goes to the full program, which judges whether
    // it is of another encoding; so does anything that looks like no text at all.
    const EdgeCase cases[] = {
        {"empty file", "", toBzd, "full"},
        {"a PNG image", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) + line.toUtf8(), toBzd, "full"},
        {"a ZIP archive", QByteArray("PK\3\4", 4) + line.toUtf8(), toBzd, "full"},
        {"Unicode Tibetan read as BZD", line.toUtf8(), fromBzd, "full"},
        {"one line", line.toUtf8(), toBzd, "quick"},
        {"one line, CR LF", (line + "\r\n").toUtf8(), toBzd, "quick"},
        {"lone CR, lone LF, CR CR LF", (line + "\r" + line + "\n" + line + "\r\r\n").toUtf8(), toBzd, "quick"},
        {"trailing CR", (line + "\r").toUtf8(), toBzd, "quick"},
        {"only line breaks", "\n\r\n\r", toBzd, "full"},
        {"ASCII only", "abc 123\r\n", toBzd, "full"},
        {"precomposed and misordered marks", QStringLiteral("ཀཱི ཀཱུ གྷ ཏ\u0F74\u0F71").toUtf8(), toBzd, "quick"},
        {"a stack without a row", QStringLiteral("ཀ\u0F7A\u0F7A\u0F7A\u0F7A ཀ་").toUtf8(), toBzd, "quick"},
        {"a legacy code without a row", Utf16Mark(QStringLiteral("a") + QChar(noRow) + "b\r\n"), fromBzd, "full"},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + line.toUtf8(), toBzd, "quick"},
        {"UTF-8 with two marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + line.toUtf8(), toBzd, "full"},
        {"UTF-16 LE with mark", Utf16Mark(line), toBzd, "quick"},
        {"UTF-16 LE mark alone", "\xFF\xFE", toBzd + QStringList{"--format", "utf16"}, "full"},
        {"UTF-16 LE, odd length", Utf16Mark(line) + "x", toBzd, "full"},
        {"UTF-16 BE with mark", QByteArray("\xFE\xFF\x0F\x40", 4), toBzd, "full"},
        {"UTF-16 without mark", QByteArray("\x40\x0F\x0B\x0F", 4), toBzd, "full"},
        {"invalid UTF-8", line.toUtf8() + "\xC3\x28", toBzd, "full"},
        {"truncated UTF-8 at the end", line.toUtf8() + "\xE0\xBD", toBzd, "full"},
        {"overlong three-byte UTF-8", "a\xE0\x80\xAF" "b", toBzd, "full"},
        {"an encoded surrogate", "a\xED\xA0\x80" "b", toBzd, "full"},
        {"CR LF across two reads", QByteArray(65535, 'a') + "\r\n" + line.toUtf8(), toBzd, "quick"},
        {"lone CR at the end of a read", QByteArray(65535, 'a') + "\r" + line.toUtf8(), toBzd, "quick"},
        {"a character across two reads", QByteArray(65535, 'a') + line.toUtf8(), toBzd, "quick"},
        {"zero byte", QByteArray("ab\0cd", 5), toBzd, "full"},
        {"code page 936", "\xC4\xE3\xBA\xC3", toBzd, "full"},
        {"lone surrogate to UTF-8", Utf16Mark(line + QChar(0xD800) + "a"), toBzd, "full"},
        {"lone surrogate to UTF-16", Utf16Mark(line + QChar(0xD800) + "a"), toBzd + QStringList{"--format", "utf16"},
         "quick"},
        {"surrogate pair", Utf16Mark(line + QString::fromUcs4(U"\U0001F600")), toBzd, "quick"},
        {"ASCII megabyte, then Tibetan", asciiThenTibetan, toBzd, "quick"},
        {"a long stretch without a cut", longStretch.toUtf8(), toBzd + QStringList{"--format", "utf16"}, "quick"},
        {"attached values, --mode plain, --", line.toUtf8(),
         {"--from=himalaya", "--to=hg", "--mode", "plain", "--format=UTF16", "--"}, "quick"},
        {"code page 936 output", line.toUtf8(), toBzd + QStringList{"--format", "gbk"}, "full"},
        {"a report file", line.toUtf8(), toBzd + QStringList{"--report", file(QStringLiteral("r.tsv"))}, "full"},
        {"another mode", line.toUtf8(), toBzd + QStringList{"--mode", "scripts"}, "full"},
        {"source equal to target", line.toUtf8(), {"--from", "BZD", "--to", "bzd"}, "full"},
        {"an option given twice", line.toUtf8(), toBzd + QStringList{"--to", "TY"}, "full"},
    };
    const QString in = file(QStringLiteral("in.txt")), out = file(QStringLiteral("out.txt"));
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFileBytes(in, c.bytes));
        const Outcome r = compare(c.args + QStringList{in, out}, out);
        EXPECT_EQ(r.path, QByteArray(c.path) + "\n");
    }
}

// Outputs: a new file in a folder that is not there, an existing file (its
// permissions kept), the input itself, a link, and a document name.
TEST_F(QuickFront, OutputsMatchTheFullProgram) {
    const QString in = file(QStringLiteral("in.txt")), out = file(QStringLiteral("out.txt"));
    ASSERT_TRUE(WriteFileBytes(in, QStringLiteral("བཀྲ་ཤིས་\r\n").toUtf8()));
    const QStringList toTy{"--from", "Himalaya", "--to", "TY"};

    EXPECT_EQ(compare(toTy + QStringList{in, file(QStringLiteral("none/out.txt"))}, {}).path, "full\n");

    auto existing = [&] {
        WriteFileBytes(out, "old contents that are longer than the new ones");
        QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    };
    const Outcome replaced = compare(toTy + QStringList{in, out}, out, existing);
    EXPECT_EQ(replaced.path, "quick\n");
    EXPECT_EQ(replaced.mode, 0640);

    EXPECT_EQ(compare(toTy + QStringList{in, in}, in, [&] { WriteFileBytes(in, "བཀྲ་"); }).path, "full\n");

    const QString link = file(QStringLiteral("link.txt"));
    auto linked = [&] {
        QFile::remove(link);
        existing();
        QFile::link(out, link);
    };
    EXPECT_EQ(compare(toTy + QStringList{in, link}, out, linked).path, "full\n");

    const QString rtf = file(QStringLiteral("out.RTF"));
    EXPECT_EQ(compare(toTy + QStringList{in, rtf}, rtf).path, "full\n");

    if (::geteuid() != 0) {  // a folder that may not be written
        const QString locked = file(QStringLiteral("locked"));
        QDir().mkpath(locked);
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_EQ(compare(toTy + QStringList{in, locked + "/out.txt"}, locked + "/out.txt").path, "full\n");
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// Without the full program beside it, the front says so and exits with status 2.
TEST_F(QuickFront, SaysSoWhenTheFullProgramIsMissing) {
    const QString alone = file(QStringLiteral("varnel-convert"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VARNEL_CONVERT_EXE), alone));
    const Outcome r = run(QFile::encodeName(alone).constData(), {"--help"}, {});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("full converter is missing"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
}

}  // namespace
