#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "documents/Detection.h"
#include "documents/OpenFile.h"
#include "session/Session.h"

using namespace std::string_literals;

namespace {
struct DetectRun {
    int code = -1;
    QString out, err;
};

DetectRun Detect(const QString& input) {
    QProcess p;
    p.start(QStringLiteral(VARNEL_CONVERT_EXE), {QStringLiteral("--detect"), input});
    DetectRun r;
    if (!p.waitForFinished(60000)) return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString Data(const char* name) { return QStringLiteral(VARNEL_TEST_DATA "/documents/") + QString::fromUtf8(name); }
}  // namespace

// --detect reads a file as the window's Open does, in a fresh session, and prints the
// kind's status message in Chinese and the detected encoding.
TEST(DetectCli, PrintsKindAndEncoding) {
    struct Case {
        const char* file;
        const char* kind;
        const char* encoding;
    };
    const Case cases[] = {
        {"utf16be-mark.txt", "UTF-16大端文件", "Himalaya"},
        {"utf16le-latin.txt", "Unicode无文件头文件", "none"},
        {"utf8-tibetan.txt", "UTF-8文件", "Himalaya"},
        {"gbk-bzd.txt", "普通txt文件", "BZD"},
        {"gbk-ty.txt", "普通txt文件", "TY"},
        {"gbk-chinese.txt", "普通txt文件", "Chinese"},
        {"one-byte.txt", "普通txt文件", "none"},
        {"proof-hg.txt", "华光小样文件已经转换为txt纯文本", "HG"},
        {"proof-fz.txt", "方正小样文件已经转换为txt纯文本", "FZ"},
        {"dedris.rtf", "RTF文件", "Sambhota"},
        {"legacy.rtf", "RTF文件", "BZD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const DetectRun r = Detect(Data(c.file));
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.toStdString(), "kind: "s + c.kind + "\nencoding: " + c.encoding + "\n");
    }
}

TEST(DetectCli, UnreadableInputFails) {
    for (const char* file : {"empty.txt", "garbage.rtf", "missing.txt"}) {
        SCOPED_TRACE(file);
        const DetectRun r = Detect(Data(file));
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(r.err.isEmpty());
    }
}

// --detect names Extended Wylie for an ASCII text that reads as Wylie, in any of the
// text forms, and not for English.
TEST(DetectCli, NamesExtendedWylie) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wylie = QStringLiteral("bkra shis bde legs/ nga rang bod pa yin/ sangs rgyas la phyag 'tshal lo/\r\n");
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* encoding;
    };
    const QList<Case> cases = {
        {"ascii.txt", wylie.toLatin1(), "EWTS"},
        {"mark.txt", "\xEF\xBB\xBF" + wylie.toUtf8(), "EWTS"},
        {"utf16.txt", QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(wylie.utf16()), wylie.size() * 2),
         "EWTS"},
        {"english.txt", "Take the train to the city and walk to the park.\r\n", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(dir.filePath(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        const DetectRun r = Detect(dir.filePath(c.name));
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(r.out.endsWith(QStringLiteral("encoding: ") + c.encoding + u'\n')) << r.out.toStdString();
    }
}

// A file the window can open is judged from all of it, as the window judges it, not
// from the first part the streamed reading samples: a binary head with Tibetan after it
// (found by the fuzzer), Tibetan after a long Latin head.
TEST(DetectCli, JudgesTheWholeFileAsTheWindowDoes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString late = dir.filePath(QStringLiteral("late.txt"));
    QFile f(late);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("plain ascii line\r\n").repeated(600) + QStringLiteral("བཀྲ་ཤིས་བདེ་ལེགས།\r\n").toUtf8());
    f.close();
    for (const QString& path : {Data("tibetan-after-binary-head.txt"), late}) {
        SCOPED_TRACE(path.toStdString());
        varnel::Session window;
        const varnel::OpenOutcome opened = varnel::OpenDocumentFile(window, path);
        ASSERT_TRUE(opened.ok);
        const DetectRun r = Detect(path);
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(r.out.endsWith(QStringLiteral("encoding: ") + varnel::DetectedName(opened.detected) + u'\n'))
            << r.out.toStdString();
    }
    varnel::Session window;
    EXPECT_EQ(varnel::OpenDocumentFile(window, Data("tibetan-after-binary-head.txt")).detected, varnel::Detected::Himalaya);
}
