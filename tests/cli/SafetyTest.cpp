// varnel-convert used carelessly: it never destroys a file (the input as output, FIFOs
// and devices, existing files and links in a batch, interrupts, a full disk) and never
// reports a failure as success (damaged documents, conflicting options), and says
// clearly what went wrong.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>
#include <thread>

#include "CliProcess.h"
#include "text/Encodings.h"
#include "text/StyledText.h"
#include "text/rtf/Rtf.h"

using namespace varnel;
using clitest::Result;
using clitest::RunProcess;
using clitest::ProcessSetup;

namespace {

// Sample line mixing Tibetan script, Han characters and ASCII; it ends in CR LF, so repeating it
// builds a text of whole lines whose size scales with the count.
const QString kTibetan = QStringLiteral("བཀྲ་ཤིས་བདེ་ལེགས། ཀྲུང་གོ 中文 abc\r\n");

// Turns a name into the local 8-bit file-name bytes, the form the process arguments and the POSIX
// calls below take.
QByteArray N(const QString& s) { return QFile::encodeName(s); }

// An ASSERT in a void helper only returns from the helper, so a failed open or short write marks
// the test failed but the calling test keeps running.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray Read(const QString& path) {
    QFile f(path);
    // A missing or unreadable file yields a marker rather than empty bytes, so it never compares
    // equal to an expected empty or real content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QStringList Entries(const QString& dir) {
    // Hidden and system entries are listed too, sorted by name, so comparing a before and after
    // snapshot catches any stray temporary file, link or new output.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

mode_t ModeOf(const QByteArray& path) {
    // lstat reports a link itself rather than its target; if the call fails, st stays zeroed and
    // the mode matches none of the S_IS tests.
    struct stat st {};
    ::lstat(path.constData(), &st);
    return st.st_mode;
}

// The whole text becomes one run in kHimalayaFont at size 24, written as RTF bytes.
QByteArray HimalayaRtf(const QString& text) { return rtf::WriteRtf(StyledText(text, CharFormat{kHimalayaFont, 24})); }

// Each test gets a fresh temporary folder; QTemporaryDir removes it and its contents when the
// fixture is destroyed.
class Safety : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Same path as path(), but as the encoded bytes that process arguments and POSIX calls need.
    QByteArray p(const char* name) const { return N(path(QString::fromUtf8(name))); }
    // Runs the process inside the test folder, so relative arguments such as "in.txt" name files
    // there.
    ProcessSetup inDir() const { return clitest::InFolder(N(dir.path())); }
    QTemporaryDir dir;
};

// Conversion prefix shared by most runs; each case appends its own options, input and output.
const QList<QByteArray> kToBzd = {"--from", "Himalaya", "--to", "BZD"};

}  // namespace

TEST_F(Safety, OutputThatIsTheInputIsRefusedBySpellingLinkOrHardLink) {
    const QByteArray text = kTibetan.repeated(3).toUtf8();
    const QByteArray rtf = HimalayaRtf(kTibetan);
    Write(path("in.txt"), text);
    Write(path("in.rtf"), rtf);
    ASSERT_TRUE(QDir().mkpath(path("sub")));
    // The link target is relative, so it resolves against the link's own folder, which is the test
    // folder.
    ASSERT_EQ(::symlink("in.txt", p("link.txt").constData()), 0);
    // A hard link shares the input's inode under another name, so only a check of file identity,
    // not of spelling, can tell it is the input.
    ASSERT_EQ(::link(p("in.txt").constData(), p("hard.txt").constData()), 0);
    // The snapshot holds in.txt, in.rtf, sub, link.txt and hard.txt; every refused run must leave
    // exactly these.
    const QStringList before = Entries(dir.path());
    struct Case {
        QList<QByteArray> args;
        const char* input;
    };
    // Ways of naming the input as output: the same spelling, a ./ prefix, an absolute path through
    // sub/.., a symlink, a hard link, a link given as the input, and the same checks for RTF,
    // --selection, --sort and --extension.
    const QList<Case> cases = {
        {kToBzd + QList<QByteArray>{"in.txt", "in.txt"}, "in.txt"},
        {kToBzd + QList<QByteArray>{"in.txt", "./in.txt"}, "in.txt"},
        {kToBzd + QList<QByteArray>{"in.txt", p("sub/../in.txt")}, "in.txt"},
        {kToBzd + QList<QByteArray>{"in.txt", "link.txt"}, "in.txt"},
        {kToBzd + QList<QByteArray>{"in.txt", "hard.txt"}, "in.txt"},
        {kToBzd + QList<QByteArray>{"--format", "gbk", "link.txt", "in.txt"}, "in.txt"},
        {kToBzd + QList<QByteArray>{"in.rtf", "./in.rtf"}, "in.rtf"},
        {kToBzd + QList<QByteArray>{"--selection", "0:2", "in.rtf", p("in.rtf")}, "in.rtf"},
        {{"--sort", "in.txt", "./in.txt"}, "in.txt"},
        {{"--extension", "to-basic", "in.txt", "link.txt"}, "in.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QByteArrayList(c.args).join(' ').toStdString());
        const Result r = RunProcess(c.args, inDir());
        // Exit status 2 marks a usage error: the run is refused before anything is written.
        EXPECT_EQ(r.code, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(u"is the input file")) << r.err.toStdString();
        // The expected bytes are chosen by which input the case names.
        EXPECT_EQ(Read(path(QString::fromUtf8(c.input))), c.input == QByteArray("in.txt") ? text : rtf);
        EXPECT_EQ(Entries(dir.path()), before);
    }
    // --force writes it anyway, through a temporary file; the link stays a link.
    Result r = RunProcess(kToBzd + QList<QByteArray>{"--force", "--format", "utf16", "in.txt", "link.txt"}, inDir());
    // ASSERT here stops the test, since the checks below rely on the forced write having happened.
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The converted UTF-16 output, marked by its FF FE byte order mark, replaced in.txt's content
    // through the link.
    EXPECT_TRUE(Read(path("in.txt")).startsWith("\xFF\xFE"));
    // Only the link's target was replaced; link.txt itself is still a symlink.
    EXPECT_TRUE(QFileInfo(path("link.txt")).isSymLink());
    // An unchanged snapshot shows that the temporary file used for the forced write was renamed or
    // removed.
    EXPECT_EQ(Entries(dir.path()), before);
    r = RunProcess({"--sort", "--force", "in.rtf", "in.rtf"}, inDir());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(Entries(dir.path()), before);
}

TEST_F(Safety, FifoDeviceAndStandardStreams) {
    Write(path("in.txt"), kTibetan.repeated(2000).toUtf8());
    Write(path("in.rtf"), HimalayaRtf(kTibetan.repeated(20)));
    // Reference outputs come from regular files, so each special destination below can be compared
    // byte for byte with them.
    ASSERT_EQ(RunProcess(kToBzd + QList<QByteArray>{"--format", "utf16", "in.txt", "ref.txt"}, inDir()).code, 0);
    ASSERT_EQ(RunProcess(kToBzd + QList<QByteArray>{"in.rtf", "ref.rtf"}, inDir()).code, 0);
    const QByteArray refText = Read(path("ref.txt")), refRtf = Read(path("ref.rtf"));

    // A FIFO is written into, and stays a FIFO.
    ASSERT_EQ(::mkfifo(p("out.fifo").constData(), 0600), 0);
    QByteArray received;
    // Opening a FIFO blocks until both ends are open, so the reader must run on its own thread;
    // otherwise the converter's open for writing would wait forever.
    std::thread reader([&] {
        QFile f(path("out.fifo"));
        if (f.open(QIODevice::ReadOnly)) received = f.readAll();
    });
    Result r = RunProcess(kToBzd + QList<QByteArray>{"--format", "utf16", "in.txt", "out.fifo"}, inDir());
    // Joined before any check, so received holds everything the converter wrote.
    reader.join();
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(received, refText);
    // The FIFO was written into, not replaced by a regular file.
    EXPECT_TRUE(S_ISFIFO(ModeOf(p("out.fifo"))));

    // A character device too (as root, /dev/null would otherwise become a file).
    r = RunProcess(kToBzd + QList<QByteArray>{"in.rtf", "/dev/null"}, inDir());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // /dev/null is still a character device after the write.
    EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));

    // "-": standard output and standard input (told by its bytes: RTF or text).
    r = RunProcess(kToBzd + QList<QByteArray>{"--format", "utf16", "in.txt", "-"}, inDir());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, refText);
    // The second argument to InFolder supplies standard input; here the RTF bytes are read from it
    // and written back as RTF to standard output.
    r = RunProcess(kToBzd + QList<QByteArray>{"--format", "rtf", "-", "-"}, clitest::InFolder(N(dir.path()), Read(path("in.rtf"))));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, refRtf);
    r = RunProcess(kToBzd + QList<QByteArray>{"--format", "utf16", "-", "out.txt"}, clitest::InFolder(N(dir.path()), Read(path("in.txt"))));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(Read(path("out.txt")), refText);
    // --detect reads standard input too and ends its report with the encoding line.
    r = RunProcess({"--detect", "-"}, clitest::InFolder(N(dir.path()), Read(path("in.rtf"))));
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.endsWith("encoding: Himalaya\n")) << r.out.toStdString();
}

TEST_F(Safety, BatchNeverReplacesExistingFilesOrFollowsLinks) {
    ASSERT_TRUE(QDir().mkpath(path("in")));
    ASSERT_TRUE(QDir().mkpath(path("out")));
    Write(path("in/y.rtf"), HimalayaRtf(kTibetan));
    Write(path("in/y.txt"), "precious");
    Write(path("in/z.rtf"), HimalayaRtf(kTibetan));
    Write(path("in/a.txt"), kTibetan.toUtf8());
    Write(path("outside.txt"), "outside");
    // The link's target is absolute and lies outside out/, so following it would write outside the
    // output folder.
    ASSERT_EQ(::symlink(p("outside.txt").constData(), p("out/y.txt").constData()), 0);
    // --out-dir takes the next argument as the folder; each input then gets a name there with the
    // extension of the output format.
    const QList<QByteArray> batch = kToBzd + QList<QByteArray>{"--format", "utf8", "--out-dir"};

    // Into the inputs' folder: y.txt exists, z.txt is new.
    Result r = RunProcess(batch + QList<QByteArray>{"in", "in/y.rtf", "in/z.rtf"}, inDir());
    // Exit status 1: at least one file was skipped while the others were converted.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(u"y.txt: already exists; not replaced (--force replaces it)")) << r.err.toStdString();
    // Exactly one line on standard error: the skip message and nothing else.
    EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    EXPECT_EQ(Read(path("in/y.txt")), "precious");
    // The batch carries on after a skip, so z.txt is still written.
    EXPECT_TRUE(QFileInfo::exists(path("in/z.txt")));

    // A link in the out-dir is not followed out of it.
    r = RunProcess(batch + QList<QByteArray>{"out", "in/y.rtf"}, inDir());
    // out/y.txt exists as a link, so it is skipped without writing through it.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(Read(path("outside.txt")), "outside");
    EXPECT_TRUE(QFileInfo(path("out/y.txt")).isSymLink());

    // --force replaces files, and a link itself, but never an input.
    r = RunProcess(batch + QList<QByteArray>{"out", "--force", "in/y.rtf"}, inDir());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // --force replaces the link itself with a regular file and leaves its target alone.
    EXPECT_FALSE(QFileInfo(path("out/y.txt")).isSymLink());
    EXPECT_EQ(Read(path("outside.txt")), "outside");
    // y.rtf becomes y.txt, which --force may replace, but a.txt would become a.txt, its own input,
    // which is refused even so; one success plus one refusal gives exit status 1.
    r = RunProcess(batch + QList<QByteArray>{"in", "--force", "in/y.rtf", "in/a.txt"}, inDir());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(u"would overwrite an input")) << r.err.toStdString();
    EXPECT_NE(Read(path("in/y.txt")), "precious");
    EXPECT_EQ(Read(path("in/a.txt")), kTibetan.toUtf8());
    // No temporary file and no extra output is left among the inputs.
    EXPECT_EQ(Entries(path("in")), (QStringList{"a.txt", "y.rtf", "y.txt", "z.rtf", "z.txt"}));

    // A single output replaces an existing file and keeps its permissions.
    Write(path("kept.txt"), "old");
    // An unusual mode that a newly created file would be unlikely to get, so keeping it shows the
    // existing file's permissions were carried over.
    ASSERT_EQ(::chmod(p("kept.txt").constData(), 0604), 0);
    EXPECT_EQ(RunProcess(kToBzd + QList<QByteArray>{"in/a.txt", "kept.txt"}, inDir()).code, 0);
    EXPECT_NE(Read(path("kept.txt")), "old");
    // Masking with 07777 drops the file-type bits and keeps only permission, setuid, setgid and
    // sticky bits.
    EXPECT_EQ(ModeOf(p("kept.txt")) & 07777, mode_t(0604));
}

TEST_F(Safety, DamagedDocumentsAreReported) {
    const QByteArray rtf = HimalayaRtf(kTibetan.repeated(10));
    const qsizetype text = rtf.indexOf("\\u");
    struct Case {
        const char* name;
        QByteArray bytes;
        int code;
        const char* message;  // on stderr
    };
    // An 8-byte header followed by 400000 bytes of filler, eight bytes repeated 50000 times.
    const QByteArray ole = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray("garbage!").repeated(50000);
    // A cut in the header fails (exit status 1); a cut in the middle or near the end still
    // converts what was read (exit status 0) with a warning; a document with no text succeeds with
    // a notice.
    const QList<Case> cases = {
        {"header.rtf", rtf.left(text / 2), 1, "the document ends before any of its text"},
        {"middle.rtf", rtf.left(rtf.size() / 2), 0, "the document ends early; converted what could be read"},
        {"last.rtf", rtf.chopped(3), 0, "the document ends early; converted what could be read"},
        {"notext.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\par}", 0, "the document holds no text"},
        {"garbage.doc", ole, 1, "not a Word or OpenDocument file"},
        {"garbage.rtf", "no rtf at all", 1, "not a readable RTF file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(path(c.name), c.bytes);
        // Removes the previous case's output, so the existence check reflects only this case.
        QFile::remove(path("out.rtf"));
        const Result r = RunProcess(kToBzd + QList<QByteArray>{c.name, "out.rtf"}, inDir());
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        // An output file exists exactly when the run succeeded.
        EXPECT_EQ(QFileInfo::exists(path("out.rtf")), c.code == 0);
    }
}

// No folder is needed: every case is an argument error reported with exit status 2 before any file
// is opened, so "a", "b" and "d" never have to exist.
TEST(CliOptions, ConflictingAndRepeatedOptionsAreErrorsThatNameThem) {
    struct Case {
        QList<QByteArray> args;
        const char* named;
    };
    const QList<Case> cases = {
        {{"--sort", "--from", "BZD", "--to", "TY", "a", "b"}, "--from is not used by --sort"},
        {{"--detect", "--sort", "a"}, "--detect and --sort cannot be combined"},
        {{"--from", "BZD", "--from", "TY", "--to", "HG", "a", "b"}, "--from is given twice"},
        {{"--sort", "--selection", "0:1", "a", "b"}, "--selection is not used by --sort"},
        {{"--sort", "--mode", "scripts", "a", "b"}, "--mode is not used by --sort"},
        {{"--from", "Himalaya", "--to", "BZD", "--dedris-variant", "Dedris", "a", "b"},
         "--dedris-variant is used only with --to Sambhota"},
        {{"--detect", "--format", "rtf", "a"}, "--format is not used by --detect"},
        {{"--detect", "--force", "a"}, "--force is not used by --detect"},
        {{"--sort", "--out-dir", "d", "a"}, "--out-dir is not used by --sort"},
        {{"--extension", "to-basic", "--to", "BZD", "a", "b"}, "--to is not used by --extension"},
        {{"--extension", "to-basic", "--extension", "to-basic", "a", "b"}, "--extension is given twice"},
        {{"--from", "BZD", "--to", "TY", "--force=yes", "a", "b"}, "--force takes no value"},
        {{"--from", "BZD", "--to", "TY", "--out-dir", "d", "-"}, "standard input (-) cannot be part of a batch"},
        {{"--from", "BZD", "--to", "TY", "-x", "a", "b"}, "unknown option: -x"},
        {{"--from", "BZD", "--to", "TY", "-j", "2", "a", "b"}, "-j is used only with --out-dir"},
        {{"--from", "BZD", "--to", "TY", "-j0", "--out-dir", "d", "a"}, "-j takes a number"},
        {{"--from", "BZD", "--to", "TY", "--jobs=x", "--out-dir", "d", "a"}, "-j takes a number"},
        {{"--from", "BZD", "--to", "TY", "-j1", "-j", "2", "--out-dir", "d", "a"}, "-j is given twice"},
        {{"--sort", "-j", "2", "a", "b"}, "-j is not used by --sort"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        const Result r = RunProcess(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.named))) << r.err.toStdString();
    }
    // --version succeeds and prints the program name first.
    const Result v = RunProcess({"--version"});
    EXPECT_EQ(v.code, 0);
    EXPECT_TRUE(v.out.startsWith("varnel-convert ")) << v.out.toStdString();
}

TEST_F(Safety, NamesAreKeptAsBytesAndInputsSayWhatTheyAre) {
    // A name that is not UTF-8 is read and written under exactly that name.
    const QByteArray latin1In = p("caf") + "\xE9.txt", latin1Out = p("r") + "\xE9sultat.txt";
    {
        // Created through the raw byte name with open(2), so the name on disk holds exactly those
        // bytes.
        const int fd = ::open(latin1In.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const QByteArray b = kTibetan.toUtf8();
        ASSERT_EQ(::write(fd, b.constData(), size_t(b.size())), b.size());
        ::close(fd);
    }
    // Absolute byte paths, so no working folder is set.
    Result r = RunProcess(kToBzd + QList<QByteArray>{latin1In, latin1Out});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(S_ISREG(ModeOf(latin1Out)));
    // The batch folder does not exist yet; the run creates it and writes the output under the
    // input's exact byte name.
    r = RunProcess(kToBzd + QList<QByteArray>{"--out-dir", p("batch"), latin1In});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(S_ISREG(ModeOf(p("batch/caf") + "\xE9.txt")));
    r = RunProcess(kToBzd + QList<QByteArray>{p("missing") + "\xE9.txt", "o.txt"}, inDir());
    // The message shows the byte that is not UTF-8 as a \xe9 escape instead of corrupting it.
    EXPECT_TRUE(r.err.contains(u"missing\\xe9.txt: no such file")) << r.err.toStdString();
    // QTemporaryDir cannot remove what it cannot name.
    for (const QByteArray& f : {latin1In, latin1Out, p("batch/caf") + "\xE9.txt"}) ::unlink(f.constData());

    // "--" ends the options: a file may start with dashes.
    Write(path("--odd.txt"), kTibetan.toUtf8());
    // "--" ends the options, so the names that follow it are taken as files even though they start
    // with dashes.
    r = RunProcess(kToBzd + QList<QByteArray>{"--", "--odd.txt", "--odd-out.txt"}, inDir());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path("--odd-out.txt")));

    ASSERT_EQ(::mkfifo(p("fifo").constData(), 0600), 0);
    struct Case {
        QByteArray input;
        const char* message;
    };
    // Inputs that are not regular files, or cannot be opened: a folder, a FIFO, a device, a
    // missing file, and a 400-character name, longer than the 255-byte name limit of common Linux
    // file systems.
    const QList<Case> cases = {
        {N(dir.path()), "is a folder, not a file"},
        {p("fifo"), "is a FIFO (named pipe), not a file; give - to read standard input"},
        {"/dev/zero", "is a device, not a file"},
        {p("missing.txt"), "no such file"},
        {N(dir.filePath(QString(400, u'n'))), "the name is too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each input is checked both as a conversion input and under --detect, and both must fail
        // with exit status 1.
        for (const QList<QByteArray>& args :
             {kToBzd + QList<QByteArray>{c.input, p("o.txt")}, QList<QByteArray>{"--detect", c.input}}) {
            r = RunProcess(args);
            EXPECT_EQ(r.code, 1);
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        }
    }
    // No failed case created the output file.
    EXPECT_FALSE(QFileInfo::exists(path("o.txt")));
}

// A full disk: a small tmpfs where the test may mount one (as root), else a file size
// limit that makes the write fail just the same. The output that existed stays, no
// temporary file is left, and the message names the file that could not be written.
TEST_F(Safety, FullDiskLeavesThePreviousOutput) {
    ASSERT_TRUE(QDir().mkpath(path("small")));
    bool mounted = false;
    // Only root can mount the tmpfs; otherwise, or if the mount fails, the file size limit below
    // is used instead.
    if (::geteuid() == 0) {
        QProcess mount;
        mount.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=256k", "tmpfs", path("small")});
        // Counts as mounted only if mount exits normally with code 0 within 30 seconds.
        mounted = mount.waitForFinished(30000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
    }
    // 20000 lines in UTF-16 is far beyond both the 256 KiB tmpfs and the 64 KiB limit, so the
    // write fails partway through.
    Write(path("in.txt"), kTibetan.repeated(20000).toUtf8());
    Write(path("in.rtf"), HimalayaRtf(kTibetan.repeated(5000)));
    // Written by the test process, which has no limit; this is the content the failed runs must
    // leave intact.
    Write(path("small/out.txt"), "previous");
    ProcessSetup limited = inDir();
    // Writes past this size fail with the "file too large" error that the check below expects.
    if (!mounted) limited.fileSizeLimit = 64 * 1024;
    for (const char* input : {"in.txt", "in.rtf"}) {
        SCOPED_TRACE(input);
        const Result r = RunProcess(kToBzd + QList<QByteArray>{"--format", "utf16", input, "small/out.txt"}, limited);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(mounted ? u"no space left on device" : u"file too large")) << r.err.toStdString();
        // The error names the temporary file, since the output is written there first and only
        // then put in place.
        EXPECT_TRUE(r.err.contains(u"temporary file")) << r.err.toStdString();
        EXPECT_EQ(Read(path("small/out.txt")), "previous");
        // The only entry left is out.txt: the temporary file was removed after the failure.
        EXPECT_EQ(Entries(path("small")), QStringList{"out.txt"});
    }
    // Written straight into a full device.
    const Result full = RunProcess(kToBzd + QList<QByteArray>{"in.txt", "/dev/full"}, inDir());
    EXPECT_EQ(full.code, 1);
    EXPECT_TRUE(full.err.contains(u"/dev/full: no space left on device")) << full.err.toStdString();
    // Unmounts so QTemporaryDir can remove the folder; the outcome of umount is not checked.
    if (mounted) {
        QProcess umount;
        umount.start(QStringLiteral("umount"), {path("small")});
        umount.waitForFinished(30000);
    }
}
