// Help and font download open the program's own manual.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ui/EditorHost.h"
#include "ui/Help.h"

using namespace varnel::ui;

namespace {

struct OpenerSpy {
    OpenerSpy() {
        SetUrlOpener([this](const QUrl& u) {
            asked << u;
            return handled;
        });
    }
    ~OpenerSpy() {
        SetUrlOpener({});
        SetManualDir(QString());
    }
    QList<QUrl> asked;
    bool handled = true;
};

QString BuiltManualDir() { return QFileInfo(QStringLiteral(VARNEL_EXE)).dir().filePath(QStringLiteral("manual")); }

}  // namespace

TEST(Help, HelpAndFontDownloadAskForTheManualBesideTheProgram) {
    OpenerSpy spy;
    // Without an override the manual is looked for beside the running program.
    EXPECT_EQ(ManualIndexPath(),
              QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("manual/index.html")));
    SetManualDir(BuiltManualDir());
    ASSERT_TRUE(QFileInfo::exists(ManualIndexPath())) << "the build copies the manual beside varnel";
    OpenHelpFile();
    OpenFontDownloadPage();
    ASSERT_EQ(spy.asked.size(), 2);
    EXPECT_TRUE(spy.asked[0].isLocalFile());
    EXPECT_EQ(QFileInfo(spy.asked[0].toLocalFile()).canonicalFilePath(),
              QFileInfo(BuiltManualDir() + QStringLiteral("/index.html")).canonicalFilePath());
    EXPECT_FALSE(spy.asked[0].hasFragment());
    EXPECT_EQ(spy.asked[1].toLocalFile(), spy.asked[0].toLocalFile());
    EXPECT_EQ(spy.asked[1].fragment(), QStringLiteral("fonts"));
}

TEST(Help, InstalledProgramFindsItsManualUnderShare) {
    // A fake install tree: <prefix>/bin for the program, the manual where the install
    // puts it relative to that folder.
    const QString rel = InstalledManualRelativeDir();
    EXPECT_TRUE(QDir::isRelativePath(rel)) << rel.toStdString();
    EXPECT_TRUE(rel.endsWith(QStringLiteral("doc/varnel/manual"))) << rel.toStdString();
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QDir root(prefix.path());
    const QString bin = root.filePath(QStringLiteral("bin"));
    const QString installed = QDir::cleanPath(QDir(bin).filePath(rel));
    ASSERT_TRUE(root.mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir().mkpath(installed));
    EXPECT_TRUE(installed.startsWith(root.path())) << "the manual stays inside the install tree";
    const auto touch = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("<html></html>") > 0;
    };
    const QString besideIndex = QDir(bin).filePath(QStringLiteral("manual/index.html"));

    // Nothing there yet: the place beside the program is the one named.
    EXPECT_EQ(FindManualIndex(bin), besideIndex);
    // Installed only under share: found there.
    ASSERT_TRUE(touch(installed + QStringLiteral("/index.html")));
    EXPECT_EQ(QFileInfo(FindManualIndex(bin)).canonicalFilePath(),
              QFileInfo(installed + QStringLiteral("/index.html")).canonicalFilePath());
    // A manual beside the program (the build tree's layout) comes first.
    ASSERT_TRUE(QDir(bin).mkpath(QStringLiteral("manual")));
    ASSERT_TRUE(touch(besideIndex));
    EXPECT_EQ(FindManualIndex(bin), besideIndex);
}

TEST(Help, MissingManualOrHandlerChangesNothing) {
    OpenerSpy spy;
    QTemporaryDir empty;
    SetManualDir(empty.path());
    OpenHelpFile();
    OpenFontDownloadPage();
    EXPECT_TRUE(spy.asked.isEmpty());
    // A handler that refuses is not an error either.
    spy.handled = false;
    SetManualDir(BuiltManualDir());
    OpenHelpFile();
    EXPECT_EQ(spy.asked.size(), 1);
}

TEST(Help, ManualHasItsSectionsAndNoOutsideAddress) {
    QFile f(BuiltManualDir() + QStringLiteral("/index.html"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    for (const char* id : {"commands", "encodings", "other-encodings", "unconverted", "background", "converter",
                           "fonts", "about"})
        EXPECT_TRUE(html.contains(QStringLiteral("id=\"%1\"").arg(QLatin1String(id)))) << id;
    // Every command in the three languages: the Tibetan and Chinese captions of the
    // sidebar's Help and the context menu's font and next-unconverted items, and the
    // English names.
    for (const QString& s : {QStringLiteral("རོགས་རམ།"), QStringLiteral("帮助"), QStringLiteral("Help"),
                             QStringLiteral("ཡིག་ཚུགས་དང་འབྲུ་ཚད།"), QStringLiteral("字体字号"),
                             QStringLiteral("མ་འགྱུར་བ་རྗེས་མ།"), QStringLiteral("下一个未转换项"), QStringLiteral("F8"),
                             QStringLiteral("--report FILE"), QStringLiteral("-j N"), QStringLiteral("EWTS"),
                             QStringLiteral("varnel-convert"), QStringLiteral("fonts-tibetan-machine"),
                             QStringLiteral("fonts-ddc-uchen"), QStringLiteral("fonts-noto-core"),
                             QStringLiteral("GPL-3.0-or-later")})
        EXPECT_TRUE(html.contains(s)) << s.toStdString();
    static const QRegularExpression outside(QStringLiteral("(https?|ftp)://|www\\."));
    EXPECT_FALSE(outside.match(html).hasMatch()) << outside.match(html).captured(0).toStdString();
}
