#pragma once
// The main window under the offscreen platform, as the window tests use it: a fixture
// that answers every question the window asks, and small helpers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "documents/OpenFile.h"
#include "ui/Look.h"
#include "ui/MainWindow.h"

namespace varnel::ui::test {

inline void Click(QWidget* w, QPoint at = QPoint(-1, -1), Qt::MouseButton b = Qt::LeftButton) {
    if (at.x() < 0) at = w->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), b, b, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), b, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Answers the next visible window of type T (a modal dialog) from inside its loop.
template <class T>
void AnswerNext(std::function<void(T*)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) {
                timer->stop();
                timer->deleteLater();
                answer(d);
                return;
            }
        }
    });
    timer->start();
}

// Chooses the dialog's file type whose patterns end as given ("(*.rtf)"), as a user's
// pick does.
inline void ChooseFilter(QFileDialog* d, const char* patterns) {
    for (const QString& f : d->nameFilters()) {
        if (!f.endsWith(QLatin1String(patterns))) continue;
        d->selectNameFilter(f);
        Q_EMIT d->filterSelected(f);
        return;
    }
    ADD_FAILURE() << "no file type " << patterns;
}

inline QString CorpusText(int maxChars, const char* name = "kangyur-D13-sancayagatha-verse.txt") {
    QFile f(QStringLiteral(VARNEL_SHARED_DIR "/corpus/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QString t = QString::fromUtf8(f.readAll());
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t.left(maxChars);
}

inline int TibetanCount(const QString& s) {
    int n = 0;
    for (QChar c : s)
        if (c.unicode() >= 0x0F00 && c.unicode() <= 0x0FFF) ++n;
    return n;
}
inline bool HasTibetan(const QString& s) { return TibetanCount(s) > 0; }

// Writes `text` as UTF-8 with a byte-order mark.
inline void WriteUtf8(const QString& path, const QString& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF");
    f.write(text.toUtf8());
}

class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool once = false;
        if (!once) InstallFontSubstitutions();
        once = true;
    }
    void SetUp() override {
        w = std::make_unique<MainWindow>();
        w->informationBox = [this](const QString& title, const QString& text) { boxes << title + u'|' + text; };
        w->askUnsaved = [this] {
            ++unsavedAsked;
            return unsavedAnswer;
        };
        w->confirmReplace = [this](const QString& path) {
            replaceAsked << path;
            return true;
        };
        w->show();
    }
    Session& s() { return w->session(); }
    // Puts Unicode Tibetan text in the editor as an opened document would be.
    void LoadUnicode(const QString& text) {
        w->box().setText(text);
        s().choices.setSource(Encoding::Himalaya);
        s().doc.setFontBox(QStringLiteral("Microsoft Himalaya"));
    }
    std::unique_ptr<MainWindow> w;
    QStringList boxes;
    int unsavedAsked = 0;
    MainWindow::UnsavedAnswer unsavedAnswer = MainWindow::UnsavedAnswer::Discard;
    QStringList replaceAsked;
};

}  // namespace varnel::ui::test
