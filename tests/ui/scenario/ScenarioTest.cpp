// The real window driven as a user would.
//
// Under X with a window manager (CI: Xvfb with openbox, started by
// with-window-manager.sh), the window gets real input from xdotool: a right press and
// drag in the editor opens the menu and leaves the window where it was; the font
// box's arrow opens its list; closing with changes asks, and Cancel keeps the
// document; Undo after Convert and after Sort gives back the original; `varnel FILE`
// shows the file's name in the title; a file dropped from another program opens.
//
// Everywhere (offscreen too): open, convert, save and exit through the sidebar with
// QTest's events, and a Sambhota round trip through a saved RTF document; saving a
// Sambhota document proposes RTF and asks before plain text; a Word 97 open shows the
// strip and Escape leaves the document as it was; the view's zoom leaves the saved
// bytes as they were; recent files come back after a restart and open from the menu.
//
// Waits are for the program's own state, with generous time: the machine may be busy.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui/ContextMenu.h"
#include "ui/EditingCommands.h"
#include "ui/Look.h"
#include "documents/DialogState.h"
#include "documents/SaveFile.h"
#include "ui/MainWindow.h"

using namespace varnel;
using namespace varnel::ui;

namespace {

constexpr int kWait = 60000;  // ms: what the program may take on a loaded machine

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

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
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
        d->selectFile(path);  // the extension chooses RTF
        QMetaObject::invokeMethod(d, "accept");
    });
    QTest::mouseClick(w.sidebarRow(Command::Save), Qt::LeftButton);
}

// Converts the document to `target` through the panel.
void ConvertThroughPanel(MainWindow& w, Encoding target) {
    QTest::mouseClick(w.sidebarRow(Command::Convert), Qt::LeftButton);
    QVERIFY(w.conversionPanel()->isVisible());
    QTest::mouseClick(w.conversionPanel()->row(ConversionPanel::Side::Target, target)->area, Qt::LeftButton);
    QVERIFY(w.session().choices.target() == target);
    QTest::mouseClick(w.conversionPanel()->continueButton()->area(), Qt::LeftButton);
}

// A key of the window's own (a shortcut): typed where the window manager makes the
// window active (X); elsewhere (offscreen) shortcuts never fire, and the command runs
// directly.
void WindowKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods, const std::function<void()>& direct) {
    if (QGuiApplication::platformName() == u"xcb") QTest::keyClick(target, key, mods);
    else direct();
}

int TibetanCount(const QString& s) {
    int n = 0;
    for (QChar c : s)
        if (c.unicode() >= 0x0F00 && c.unicode() <= 0x0FFF) ++n;
    return n;
}

// --- real input ----------------------------------------------------------------------

// Runs xdotool with these arguments and waits for it, serving this program's events
// meanwhile (the window answers the input as it comes); true when it succeeded.
bool Xdo(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForStarted(kWait)) return false;
    (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, kWait);
    return p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A window manager runs on the display (it answers for the current desktop).
bool WindowManagerRuns() {
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("get_desktop")});
    return p.waitForFinished(kWait) && p.exitCode() == 0;
}

// The real-input cases run on X only, and there they need the window manager that
// with-window-manager.sh starts: its absence is a failure, not a skip.
#define REQUIRE_WINDOW_MANAGER()                                                               \
    do {                                                                                       \
        if (QGuiApplication::platformName() != u"xcb") QSKIP("real input needs an X display"); \
        QVERIFY2(WindowManagerRuns(), "no window manager on this display");                   \
    } while (0)

QString Num(int v) { return QString::number(v); }

// Moves the real pointer to a point of a widget and clicks there with `button`.
bool ClickAt(QWidget* w, QPoint at, int button = 1) {
    const QPoint g = w->mapToGlobal(at);
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), Num(g.x()), Num(g.y()), QStringLiteral("click"),
                Num(button)});
}
bool ClickOn(QWidget* w, int button = 1) { return ClickAt(w, w->rect().center(), button); }
bool Keys(const QString& keys) { return Xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys}); }

// The window shown, raised and given the keyboard by the window manager.
bool ShowAndActivate(MainWindow& w) {
    w.show();
    if (!QTest::qWaitForWindowExposed(&w, kWait)) return false;
    const QString id = Num(int(w.winId()));
    Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
    return QTest::qWaitFor([&] { return w.isActiveWindow(); }, kWait);
}

// A question box of the window that is showing, if any.
QMessageBox* VisibleQuestion(const char* name) {
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(t); b && b->isVisible() && b->objectName() == QLatin1String(name))
            return b;
    return nullptr;
}

// The button of a question box that has this role.
QAbstractButton* ButtonOf(QMessageBox* box, QMessageBox::ButtonRole role) {
    for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == role) return b;
    return nullptr;
}

// Clicks a button of the named question box as soon as it shows (from inside its loop).
// `fontPixels`, when given, receives the pixel size of the question's font.
void ClickInQuestion(const char* name, QMessageBox::ButtonRole role, bool* asked, int* fontPixels = nullptr) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QMessageBox* box = VisibleQuestion(name);
        if (!box || !box->isActiveWindow()) return;
        timer->stop();
        timer->deleteLater();
        *asked = true;
        if (fontPixels) *fontPixels = box->font().pixelSize();
        if (QAbstractButton* b = ButtonOf(box, role)) ClickOn(b);
    });
    timer->start();
}

// The drag source that stands in for a file manager: a small window that drags FILE
// as soon as the button is pressed on it. It stays until it is ended: the window the
// file is dropped on asks it for the file's address after the drag.
class DragSource : public QWidget {
public:
    explicit DragSource(const QString& file) : file_(file) {
        setWindowTitle(QStringLiteral("varnel-drag-source"));
        resize(160, 120);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        auto* md = new QMimeData;
        md->setUrls({QUrl::fromLocalFile(file_)});
        drag->setMimeData(md);
        drag->exec(Qt::CopyAction);
    }

private:
    QString file_;
};

// The window's id and place (x, y, width, height) of the first window whose name
// matches, from the window manager's point of view.
QList<int> FindWindow(const QString& name) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                        name, QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QStringLiteral("%@")});
    if (!p.waitForFinished(kWait) || p.exitCode() != 0) return {};
    QList<int> v(5, -1);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        const QStringList kv = line.split(u'=');
        if (kv.size() != 2) continue;
        const int at = QStringList{QStringLiteral("WINDOW"), QStringLiteral("X"), QStringLiteral("Y"),
                                   QStringLiteral("WIDTH"), QStringLiteral("HEIGHT")}
                           .indexOf(kv[0]);
        if (at >= 0 && v[at] < 0) v[at] = kv[1].toInt();
    }
    return v.contains(-1) ? QList<int>() : v;
}

}  // namespace

class Scenario : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InstallFontSubstitutions(); }

    // --- with QTest's events, on any platform --------------------------------------

    void openConvertSaveExit() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString input = dir.filePath(QStringLiteral("verse.txt"));
        QVERIFY(WriteFile(input, CorpusText(12000)));

        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // Open through the sidebar and the file dialog.
        OpenThroughSidebar(w, input);
        QTRY_VERIFY_WITH_TIMEOUT(w.box().length() > 1000, kWait);
        QVERIFY(TibetanCount(w.box().text()) > 1000);
        QCOMPARE(w.session().choices.source(), Encoding::Himalaya);
        QCOMPARE(w.windowTitle(), QStringLiteral("verse.txt — Varnel"));

        // Convert to BZD through the panel.
        ConvertThroughPanel(w, Encoding::BZD);
        QCOMPARE(w.session().status.shown(), QStringLiteral("Himalaya-BZD"));
        QVERIFY(!w.conversionPanel()->isVisible());
        QVERIFY(TibetanCount(w.box().text()) < w.box().length() / 100);
        QCOMPARE(w.windowTitle(), QStringLiteral("verse.txt* — Varnel"));
        w.box().setSelection(0, 1);
        QCOMPARE(w.box().selFontName(), QStringLiteral("BZDBT"));

        // Save as RTF: the document is then the saved one.
        const QString output = dir.filePath(QStringLiteral("converted.rtf"));
        SaveRtfThroughSidebar(w, output);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(output), kWait);
        QFile saved(output);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray rtf = saved.readAll();
        QVERIFY(rtf.startsWith("{\\rtf"));
        QVERIFY(rtf.contains("BZDBT"));
        QCOMPARE(w.windowTitle(), QStringLiteral("converted.rtf — Varnel"));

        // Exit closes the window without a question.
        int asked = 0;
        w.askUnsaved = [&] {
            ++asked;
            return MainWindow::UnsavedAnswer::Cancel;
        };
        QTest::mouseClick(w.sidebarRow(Command::Exit), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), kWait);
        QCOMPARE(asked, 0);
    }

    // A PDF set in the Dedris fonts opens through the dialog as the text its pages
    // draw, in those fonts, and converts through the panel to Unicode Tibetan.
    void openAPdfAndShowItsUnicodeText() {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        OpenThroughSidebar(w, QStringLiteral(VARNEL_SHARED_DIR "/pdf/JKW-KABAB-vol7-p6.pdf"));
        QTRY_VERIFY_WITH_TIMEOUT(w.box().length() > 50, kWait);
        QCOMPARE(w.session().choices.source(), Encoding::Sambhota);
        QCOMPARE(TibetanCount(w.box().text()), 0);
        w.box().setSelection(w.box().length() - 2, 1);
        QVERIFY(w.box().selFontName().startsWith(QStringLiteral("Dedris")));
        w.box().setSelection(0, 0);  // the whole document converts
        ConvertThroughPanel(w, Encoding::Himalaya);
        QTRY_VERIFY_WITH_TIMEOUT(TibetanCount(w.box().text()) > 50, kWait);
        QVERIFY(w.box().text().contains(QStringLiteral("མཁའ་འགྲོ")));
        w.askUnsaved = [] { return MainWindow::UnsavedAnswer::Discard; };
    }

    void sambhotaRoundTripThroughASavedDocument() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString input = dir.filePath(QStringLiteral("verse.txt"));
        QVERIFY(WriteFile(input, CorpusText(60000)));

        MainWindow w;
        w.askUnsaved = [] { return MainWindow::UnsavedAnswer::Discard; };
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        OpenThroughSidebar(w, input);
        QTRY_VERIFY_WITH_TIMEOUT(w.box().length() > 10000, kWait);
        const QString original = w.box().text();

        ConvertThroughPanel(w, Encoding::Sambhota);
        QCOMPARE(w.session().status.shown(), QStringLiteral("Himalaya-Sambhota"));
        QVERIFY(TibetanCount(w.box().text()) < w.box().length() / 1000);  // units of no row stay
        w.box().setSelection(0, 1);
        QVERIFY(w.box().selFontName().startsWith(QStringLiteral("ededris-"), Qt::CaseInsensitive));

        const QString saved = dir.filePath(QStringLiteral("sambhota.rtf"));
        SaveRtfThroughSidebar(w, saved);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved), kWait);

        // Reopened, the Dedris fonts say what it is; converted back, it is the text
        // that was opened first.
        OpenThroughSidebar(w, saved);
        QTRY_VERIFY_WITH_TIMEOUT(w.documentPath().endsWith(QStringLiteral("sambhota.rtf")), kWait);
        QCOMPARE(w.session().choices.source(), Encoding::Sambhota);
        ConvertThroughPanel(w, Encoding::Himalaya);
        QCOMPARE(w.session().status.shown(), QStringLiteral("Sambhota-Himalaya"));
        // (the document's trailing break included)
        QVERIFY(original.endsWith(u"\r\n"));
        QCOMPARE(w.box().text(), original);

        QTest::mouseClick(w.sidebarRow(Command::Exit), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), kWait);
    }

    void saveProposesRtfForSambhotaAndAsksBeforePlainText() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString input = dir.filePath(QStringLiteral("sambhota.rtf"));
        QVERIFY(WriteFile(input, "{\\rtf1\\ansi{\\fonttbl{\\f0 Dedris-a;}{\\f1 Dedris-b;}}\\f0\\fs48 ka \\f1 kha\\par}"));
        MainWindow w;
        w.askUnsaved = [] { return MainWindow::UnsavedAnswer::Discard; };
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A text file saved earlier does not decide the next save's format.
        SharedDialogState().remember(dir.filePath(QStringLiteral("earlier.txt")), 3);
        OpenThroughSidebar(w, input);
        QTRY_VERIFY_WITH_TIMEOUT(w.documentPath() == input, kWait);

        // Ctrl+S, Enter: the dialog proposes the document's own RTF.
        QString filter, proposed;
        AnswerFileDialog([&](QFileDialog* d) {
            filter = d->selectedNameFilter();
            proposed = QFileInfo(d->selectedFiles().value(0)).fileName();
            d->selectFile(dir.filePath(QStringLiteral("again")));
            QMetaObject::invokeMethod(d, "accept");
        });
        WindowKey(&w, Qt::Key_S, Qt::ControlModifier, [&] { w.quickSave(); });
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral("again.rtf"))), kWait);
        QVERIFY2(filter.endsWith(QStringLiteral("(*.rtf)")), qPrintable(filter));
        QCOMPARE(proposed, QStringLiteral("sambhota.rtf"));

        // A name typed as plain text asks first, naming the fonts; Cancel writes nothing.
        bool asked = false;
        QString question;
        auto* watch = new QTimer;
        watch->setInterval(20);
        QObject::connect(watch, &QTimer::timeout, [&, watch] {
            QMessageBox* box = VisibleQuestion("fontLossQuestion");
            if (!box) return;
            watch->stop();
            watch->deleteLater();
            asked = true;
            question = box->text();
            QTest::mouseClick(ButtonOf(box, QMessageBox::RejectRole), Qt::LeftButton);
        });
        watch->start();
        AnswerFileDialog([&](QFileDialog* d) {
            d->selectFile(dir.filePath(QStringLiteral("plain.txt")));
            QMetaObject::invokeMethod(d, "accept");
        });
        QTest::mouseClick(w.sidebarRow(Command::Save), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(asked, kWait);
        QVERIFY2(question.contains(QStringLiteral("Dedris-a")) && question.contains(QStringLiteral("Dedris-b")),
                 qPrintable(question));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("plain.txt"))));
        SharedDialogState() = DialogState();
    }

    void aLongOpenShowsTheStripAndEscapeLeavesTheDocument() {
        if (!QFile::exists(QStringLiteral("/usr/bin/soffice")) && !QFile::exists(QStringLiteral("/usr/lib/libreoffice/program/soffice")))
            QSKIP("LibreOffice is not installed");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A Word 97 document: LibreOffice reads it, which takes seconds.
        const QString doc = dir.filePath(QStringLiteral("verse.doc"));
        {
            Session maker;
            maker.editor().setText(QString::fromUtf8(CorpusText(3000)).mid(1));
            QVERIFY(SaveDocumentFile(maker, doc, OutputFormat::Doc).ok);
            QFile f(doc);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.read(4) == QByteArray("\xD0\xCF\x11\xE0"));
        }
        MainWindow w;
        w.askUnsaved = [] { return MainWindow::UnsavedAnswer::Discard; };
        w.box().setText(QStringLiteral("ཀ་ཁ"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QSignalSpy opened(&w, &MainWindow::documentOpened);
        // The open runs inside the click; while it does, the strip shows and Escape
        // stops it.
        bool stripSeen = false;
        auto* watch = new QTimer;
        watch->setInterval(20);
        QObject::connect(watch, &QTimer::timeout, [&, watch] {
            if (!w.progressStrip()->isVisible()) return;
            watch->stop();
            watch->deleteLater();
            stripSeen = true;
            QTest::keyClick(w.editor(), Qt::Key_Escape);
        });
        watch->start();
        OpenThroughSidebar(w, doc);
        QTRY_VERIFY_WITH_TIMEOUT(opened.count() == 1, kWait);
        QVERIFY2(stripSeen, "no strip while LibreOffice read the file");
        QCOMPARE(opened.first().first().toBool(), false);
        QCOMPARE(w.session().status.shown(), w.session().status.text(46));
        QCOMPARE(w.box().text(), QStringLiteral("ཀ་ཁ"));
        // The strip goes when the work has ended.
        QVERIFY(!w.progressStrip()->isVisible());
    }

    void zoomLeavesTheSavedBytesAndRecentFilesComeBack() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString input = dir.filePath(QStringLiteral("verse.txt"));
        QVERIFY(WriteFile(input, CorpusText(4000)));
        QSettings settings(dir.filePath(QStringLiteral("varnel.ini")), QSettings::IniFormat);
        QByteArray plain, zoomed;
        {
            MainWindow w;
            w.askUnsaved = [] { return MainWindow::UnsavedAnswer::Discard; };
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            OpenThroughSidebar(w, input);
            QTRY_VERIFY_WITH_TIMEOUT(w.documentPath() == input, kWait);
            SaveRtfThroughSidebar(w, dir.filePath(QStringLiteral("plain.rtf")));
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral("plain.rtf"))), kWait);
            const int line = w.editor()->cursorRect().height();
            for (int i = 0; i < 2; ++i)
                WindowKey(w.editor(), Qt::Key_Plus, Qt::ControlModifier, [&] { w.zoomView(1); });
            QVERIFY(w.editor()->zoom() > 1.1);
            QVERIFY(w.editor()->cursorRect().height() > line);
            QVERIFY(!w.isModified());
            SaveRtfThroughSidebar(w, dir.filePath(QStringLiteral("zoomed.rtf")));
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral("zoomed.rtf"))), kWait);
            QFile a(dir.filePath(QStringLiteral("plain.rtf"))), b(dir.filePath(QStringLiteral("zoomed.rtf")));
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QCOMPARE(b.readAll(), a.readAll());
            w.saveSettings(settings);
        }
        SharedDialogState() = DialogState();
        // The next run: the zoom and the recent files are back; the menu opens one.
        MainWindow next;
        next.askUnsaved = [] { return MainWindow::UnsavedAnswer::Discard; };
        next.restoreSettings(settings);
        next.show();
        QVERIFY(QTest::qWaitForWindowExposed(&next));
        QVERIFY(next.editor()->zoom() > 1.1);
        QCOMPARE(next.recentFiles().value(0), dir.filePath(QStringLiteral("zoomed.rtf")));
        QVERIFY(next.recentFiles().contains(input));
        WindowKey(&next, Qt::Key_F10, Qt::NoModifier, [&] { next.showCommandMenu(); });
        QMenu* menu = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr, kWait);
        QMenu* recent = menu->findChild<QMenu*>(QStringLiteral("recentMenu"));
        QVERIFY(recent);
        QAction* verse = nullptr;
        for (QAction* a : recent->actions())
            if (a->data().toString() == input) verse = a;
        QVERIFY(verse);
        verse->trigger();
        menu->close();
        QTRY_VERIFY_WITH_TIMEOUT(next.documentPath() == input, kWait);
        QVERIFY(TibetanCount(next.box().text()) > 500);
        SharedDialogState() = DialogState();
    }

    // --- real input under a window manager -----------------------------------------

    void rightDragInTheEditorOpensTheMenuAndLeavesTheWindow() {
        REQUIRE_WINDOW_MANAGER();
        MainWindow w;
        w.askUnsaved = [] { return MainWindow::UnsavedAnswer::Discard; };
        w.box().setText(QStringLiteral("ཀ་ཁ་ག་ང་\r\n").repeated(20));
        QVERIFY(ShowAndActivate(w));
        const QPoint start = w.frameGeometry().topLeft();
        QWidget* vp = w.editor()->viewport();
        const QPoint g = vp->mapToGlobal(vp->rect().center());
        QVERIFY(Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), Num(g.x()), Num(g.y()),
                     QStringLiteral("mousedown"), QStringLiteral("3"), QStringLiteral("mousemove"), QStringLiteral("--sync"),
                     Num(g.x() + 60), Num(g.y() + 45), QStringLiteral("mouseup"), QStringLiteral("3")}));
        QTRY_VERIFY_WITH_TIMEOUT(w.contextMenu()->isVisible(), kWait);
        // The window did not follow the pointer; the menu's items take clicks.
        QCOMPARE(w.frameGeometry().topLeft(), start);
        auto* menu = qobject_cast<ContextMenu*>(w.contextMenu());
        QVERIFY(menu);
        QVERIFY(ClickAt(menu, menu->itemRect(kSelectAllItem).center()));
        QTRY_VERIFY_WITH_TIMEOUT(!menu->isVisible(), kWait);
        QCOMPARE(w.box().selLength(), w.box().length());
        QCOMPARE(w.frameGeometry().topLeft(), start);
        // A left press on the background moves it.
        const QPoint bg = w.mapToGlobal(QPoint(w.width() / 3, w.height() - 12));
        QVERIFY(Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), Num(bg.x()), Num(bg.y()),
                     QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.3"),
                     QStringLiteral("mousemove"), QStringLiteral("--sync"), Num(bg.x() - 80), Num(bg.y() - 50),
                     QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mouseup"), QStringLiteral("1")}));
        QTRY_VERIFY_WITH_TIMEOUT(w.frameGeometry().topLeft() != start, kWait);
    }

    void theFontBoxArrowOpensItsList() {
        REQUIRE_WINDOW_MANAGER();
        for (int lang : {0, 1}) {
            MainWindow w;
            w.selectLanguage(lang);
            QVERIFY(ShowAndActivate(w));
            QComboBox* box = w.fontBox();
            // The arrow: the box's last few pixels.
            QVERIFY(ClickAt(box, QPoint(box->width() - 6, box->height() / 2)));
            QTRY_VERIFY_WITH_TIMEOUT(box->view()->isVisible(), kWait);
            QVERIFY(Keys(QStringLiteral("Escape")));
            QTRY_VERIFY_WITH_TIMEOUT(!box->view()->isVisible(), kWait);
        }
    }

    void closingWithChangesAsksAndCancelKeepsTheDocument() {
        REQUIRE_WINDOW_MANAGER();
        MainWindow w;
        QVERIFY(ShowAndActivate(w));
        QVERIFY(ClickOn(w.editor()->viewport()));
        QVERIFY(Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("abc")}));
        QTRY_COMPARE_WITH_TIMEOUT(w.box().text(), QStringLiteral("abc"), kWait);
        QVERIFY(w.isModified());
        QCOMPARE(w.windowTitle(), w.session().status.text(90) + QStringLiteral("* — Varnel"));

        // The caption's close button: the question, answered Cancel.
        bool asked = false;
        int questionPixels = 0;
        ClickInQuestion("unsavedQuestion", QMessageBox::RejectRole, &asked, &questionPixels);
        QVERIFY(ClickOn(w.captionButton(2)));
        QTRY_VERIFY_WITH_TIMEOUT(asked && !VisibleQuestion("unsavedQuestion"), kWait);
        // The question is set in the interface's own font, large enough to read Tibetan.
        QCOMPARE(questionPixels, MessageFont(w.session().status.language()).pixelSize());
        QVERIFY(w.isVisible());
        QCOMPARE(w.box().text(), QStringLiteral("abc"));

        // Ctrl+Q asks too; Discard closes.
        asked = false;
        ClickInQuestion("unsavedQuestion", QMessageBox::DestructiveRole, &asked);
        QVERIFY(Keys(QStringLiteral("ctrl+q")));
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), kWait);
        QVERIFY(asked);
    }

    void undoAfterConvertAndAfterSortRestoresTheOriginal() {
        REQUIRE_WINDOW_MANAGER();
        QTemporaryDir dir;
        const QString input = dir.filePath(QStringLiteral("verse.txt"));
        QVERIFY(WriteFile(input, CorpusText(8000)));
        MainWindow w;
        w.askUnsaved = [] { return MainWindow::UnsavedAnswer::Discard; };
        QVERIFY(ShowAndActivate(w));
        QVERIFY(w.openPath(input));
        const StyledText original = w.box().content();
        QSignalSpy finished(&w, &MainWindow::commandFinished);

        // Convert to TY with the mouse, then Ctrl+Z.
        QVERIFY(ClickOn(w.sidebarRow(Command::Convert)));
        QTRY_VERIFY_WITH_TIMEOUT(w.conversionPanel()->isVisible(), kWait);
        QVERIFY(ClickOn(w.conversionPanel()->row(ConversionPanel::Side::Target, Encoding::TY)->area));
        QTRY_VERIFY_WITH_TIMEOUT(w.session().choices.target() == Encoding::TY, kWait);
        QVERIFY(ClickOn(w.conversionPanel()->continueButton()->area()));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWait);
        QVERIFY(!(w.box().content() == original));
        QVERIFY(ClickOn(w.editor()->viewport()));
        QVERIFY(Keys(QStringLiteral("ctrl+z")));
        QTRY_VERIFY_WITH_TIMEOUT(w.box().content() == original, kWait);
        QVERIFY(!w.isModified());

        // Sort, then Ctrl+Z; Ctrl+Y brings the sorted lines back.
        QVERIFY(ClickOn(w.sidebarRow(Command::Sort)));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kWait);
        const StyledText sorted = w.box().content();
        QVERIFY(!(sorted == original));
        QVERIFY(Keys(QStringLiteral("ctrl+z")));
        QTRY_VERIFY_WITH_TIMEOUT(w.box().content() == original, kWait);
        QVERIFY(Keys(QStringLiteral("ctrl+y")));
        QTRY_VERIFY_WITH_TIMEOUT(w.box().content() == sorted, kWait);
    }

    void theProgramOpensTheFileNamedOnItsCommandLine() {
        REQUIRE_WINDOW_MANAGER();
        QTemporaryDir dir;
        const QString input = dir.filePath(QStringLiteral("named-on-the-command-line.txt"));
        QVERIFY(WriteFile(input, CorpusText(2000)));
        QProcess varnel;
        // Settings of its own, so that a run of the tests never changes the user's.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        varnel.setProcessEnvironment(env);
        varnel.start(QStringLiteral(VARNEL_EXE), {input});
        QVERIFY(varnel.waitForStarted(kWait));
        const QString title = QStringLiteral("^named-on-the-command-line\\.txt — Varnel$");
        QVERIFY(QTest::qWaitFor([&] { return !FindWindow(title).isEmpty(); }, kWait));
        // Ctrl+Q to that window: the document is unchanged, so it closes at once. A click
        // in its editor gives it the keyboard first (asked again if the window manager
        // had not given it yet).
        QElapsedTimer waited;
        waited.start();
        while (varnel.state() != QProcess::NotRunning && waited.elapsed() < kWait) {
            const QList<int> g = FindWindow(title);
            if (g.isEmpty()) break;
            Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), Num(g[0])});
            Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), Num(g[1] + g[3] / 2), Num(g[2] + g[4] / 2),
                 QStringLiteral("click"), QStringLiteral("1")});
            Keys(QStringLiteral("ctrl+q"));
            varnel.waitForFinished(3000);
        }
        if (varnel.state() != QProcess::NotRunning && !varnel.waitForFinished(kWait)) {
            varnel.kill();
            varnel.waitForFinished(kWait);
            QFAIL("Ctrl+Q did not end the program");
        }
        QCOMPARE(varnel.exitCode(), 0);
    }

    void aFileDroppedOnTheWindowOpens() {
        REQUIRE_WINDOW_MANAGER();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("dropped.txt"));
        QVERIFY(WriteFile(file, CorpusText(3000)));
        MainWindow w;
        w.askUnsaved = [] { return MainWindow::UnsavedAnswer::Discard; };
        QVERIFY(ShowAndActivate(w));
        // Another program drags the file: this test program in its drag-source role.
        QProcess source;
        source.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--drag-source"), file});
        QVERIFY(source.waitForStarted(kWait));
        QList<int> g;
        QVERIFY(QTest::qWaitFor([&] { return !(g = FindWindow(QStringLiteral("^varnel-drag-source$"))).isEmpty(); }, kWait));
        Xdo({QStringLiteral("windowmove"), QStringLiteral("--sync"), Num(g[0]), QStringLiteral("0"), QStringLiteral("0")});
        g = FindWindow(QStringLiteral("^varnel-drag-source$"));
        const QPoint from(g[1] + g[3] / 2, g[2] + g[4] / 2);
        QWidget* vp = w.editor()->viewport();
        const QPoint to = vp->mapToGlobal(vp->rect().center());
        QStringList moves = {QStringLiteral("mousemove"), QStringLiteral("--sync"), Num(from.x()), Num(from.y()),
                             QStringLiteral("mousedown"), QStringLiteral("1")};
        for (int i = 1; i <= 12; ++i) {
            const QPoint p = from + (to - from) * i / 12;
            moves << QStringLiteral("sleep") << QStringLiteral("0.15") << QStringLiteral("mousemove") << Num(p.x())
                  << Num(p.y());
        }
        moves << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
        // The drag runs while this program's loop serves the drop.
        QProcess xdo;
        xdo.start(QStringLiteral("xdotool"), moves);
        QTRY_COMPARE_WITH_TIMEOUT(w.documentPath(), QFileInfo(file).absoluteFilePath(), kWait);
        QVERIFY(TibetanCount(w.box().text()) > 100);
        QVERIFY(!w.box().text().contains(QStringLiteral("file://")));
        xdo.waitForFinished(kWait);
        source.kill();
        source.waitForFinished(kWait);
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--drag-source") {
        QApplication app(argc, argv);
        DragSource source(QString::fromLocal8Bit(argv[2]));
        source.show();
        return app.exec();
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Scenario scenario;
    return QTest::qExec(&scenario, argc, argv);
}

#include "ScenarioTest.moc"
