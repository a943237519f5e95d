// The real window driven as a user would: start, open a document through the sidebar
// and its file dialog, convert it through the panel, save it, exit; and a Sambhota
// round trip through a saved RTF document. CI runs it under
// Xvfb; without a display it falls back to the offscreen platform.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui/Look.h"
#include "ui/MainWindow.h"

using namespace varnel;
using namespace varnel::ui;

namespace {

// Answers the next file dialog that opens, from inside its modal loop.
void AnswerFileDialog(std::function<void(QFileDialog*)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                timer->stop();
                timer->deleteLater();
                answer(d);
                return;
            }
        }
    });
    timer->start();
}

// The first `bytes` of a corpus file, cut at a line end, as UTF-8 with a byte order mark.
QByteArray CorpusText(int bytes) {
    QFile corpus(QStringLiteral(VARNEL_SHARED_DIR "/corpus/kangyur-D13-sancayagatha-verse.txt"));
    if (!corpus.open(QIODevice::ReadOnly)) return {};
    const QByteArray text = corpus.read(bytes);
    return "\xEF\xBB\xBF" + text.left(text.lastIndexOf('\n') + 1);
}

void OpenThroughSidebar(MainWindow& w, const QString& path) {
    AnswerFileDialog([path](QFileDialog* d) {
        d->selectFile(path);
        QMetaObject::invokeMethod(d, "accept");
    });
    QTest::mouseClick(w.sidebarRow(Command::Open), Qt::LeftButton);
}

void SaveRtfThroughSidebar(MainWindow& w, const QString& path) {
    AnswerFileDialog([path](QFileDialog* d) {
        d->selectNameFilter(QStringLiteral("RichText(*.rtf)"));
        d->selectFile(path);
        QMetaObject::invokeMethod(d, "accept");
    });
    QTest::mouseClick(w.sidebarRow(Command::Save), Qt::LeftButton);
}

// Converts the document to `target` through the panel.
void ConvertThroughPanel(MainWindow& w, Encoding target) {
    QTest::mouseClick(w.sidebarRow(Command::Convert), Qt::LeftButton);
    QVERIFY(w.conversionPanel()->isVisible());
    QTest::mouseClick(w.conversionPanel()->row(10 + int(target))->area, Qt::LeftButton);
    QCOMPARE(w.session().targetChoice(), int(target));
    QTest::mouseClick(w.conversionPanel()->continueButton()->area(), Qt::LeftButton);
}

int TibetanCount(const QString& s) {
    int n = 0;
    for (QChar c : s)
        if (c.unicode() >= 0x0F00 && c.unicode() <= 0x0FFF) ++n;
    return n;
}

}  // namespace

class Scenario : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openConvertSaveExit() {
        InstallFontSubstitutions();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString input = dir.filePath(QStringLiteral("verse.txt"));
        QFile corpus(QStringLiteral(VARNEL_SHARED_DIR "/corpus/kangyur-D13-sancayagatha-verse.txt"));
        QVERIFY(corpus.open(QIODevice::ReadOnly));
        const QByteArray text = corpus.read(12000);
        QFile in(input);
        QVERIFY(in.open(QIODevice::WriteOnly));
        in.write("\xEF\xBB\xBF" + text.left(text.lastIndexOf('\n') + 1));
        in.close();

        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // Open through the sidebar and the file dialog.
        AnswerFileDialog([&](QFileDialog* d) {
            d->selectFile(input);
            QMetaObject::invokeMethod(d, "accept");
        });
        QTest::mouseClick(w.sidebarRow(Command::Open), Qt::LeftButton);
        QTRY_VERIFY(w.box().length() > 1000);
        QVERIFY(TibetanCount(w.box().text()) > 1000);
        QCOMPARE(w.session().sourceChoice(), int(Encoding::Himalaya));

        // Convert to BZD through the panel.
        QTest::mouseClick(w.sidebarRow(Command::Convert), Qt::LeftButton);
        QVERIFY(w.conversionPanel()->isVisible());
        QTest::mouseClick(w.conversionPanel()->row(10)->area, Qt::LeftButton);
        QCOMPARE(w.session().targetChoice(), int(Encoding::BZD));
        QTest::mouseClick(w.conversionPanel()->continueButton()->area(), Qt::LeftButton);
        QCOMPARE(w.session().statusText(), QStringLiteral("Himalaya-BZD"));
        QVERIFY(!w.conversionPanel()->isVisible());
        QVERIFY(TibetanCount(w.box().text()) < w.box().length() / 100);
        w.box().setSelection(0, 1);
        QCOMPARE(w.box().selFontName(), QStringLiteral("BZDBT"));

        // Save as RTF.
        const QString output = dir.filePath(QStringLiteral("converted.rtf"));
        AnswerFileDialog([&](QFileDialog* d) {
            d->selectNameFilter(QStringLiteral("RichText(*.rtf)"));
            d->selectFile(output);
            QMetaObject::invokeMethod(d, "accept");
        });
        QTest::mouseClick(w.sidebarRow(Command::Save), Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(output));
        QFile saved(output);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray rtf = saved.readAll();
        QVERIFY(rtf.startsWith("{\\rtf"));
        QVERIFY(rtf.contains("BZDBT"));

        // Exit closes the window.
        QTest::mouseClick(w.sidebarRow(Command::Exit), Qt::LeftButton);
        QTRY_VERIFY(!w.isVisible());
    }

    void sambhotaRoundTripThroughASavedDocument() {
        InstallFontSubstitutions();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString input = dir.filePath(QStringLiteral("verse.txt"));
        QFile in(input);
        QVERIFY(in.open(QIODevice::WriteOnly));
        in.write(CorpusText(60000));
        in.close();

        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        OpenThroughSidebar(w, input);
        QTRY_VERIFY(w.box().length() > 10000);
        const QString original = w.box().text();

        ConvertThroughPanel(w, Encoding::Sambhota);
        QCOMPARE(w.session().statusText(), QStringLiteral("Himalaya-Sambhota"));
        QVERIFY(TibetanCount(w.box().text()) < w.box().length() / 1000);  // units of no row stay
        w.box().setSelection(0, 1);
        QVERIFY(w.box().selFontName().startsWith(QStringLiteral("ededris-"), Qt::CaseInsensitive));

        const QString saved = dir.filePath(QStringLiteral("sambhota.rtf"));
        SaveRtfThroughSidebar(w, saved);
        QTRY_VERIFY(QFile::exists(saved));

        // Reopened, the Dedris fonts say what it is; converted back, it is the text
        // that was opened first.
        w.box().setText(QString());
        OpenThroughSidebar(w, saved);
        QTRY_VERIFY(w.box().length() > 10000);
        QCOMPARE(w.session().sourceChoice(), int(Encoding::Sambhota));
        ConvertThroughPanel(w, Encoding::Himalaya);
        QCOMPARE(w.session().statusText(), QStringLiteral("Sambhota-Himalaya"));
        // (the document's trailing break included)
        QVERIFY(original.endsWith(u"\r\n"));
        QCOMPARE(w.box().text(), original);

        QTest::mouseClick(w.sidebarRow(Command::Exit), Qt::LeftButton);
        QTRY_VERIFY(!w.isVisible());
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Scenario scenario;
    return QTest::qExec(&scenario, argc, argv);
}

#include "ScenarioTest.moc"
