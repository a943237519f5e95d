#include "BackgroundWork.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>

#include "session/Session.h"

namespace varnel::ui {

namespace {

// What the worker reports and the window reads: plain atomics, no signals across
// threads.
class SharedProgress : public ProgressSink {
public:
    explicit SharedProgress(const std::atomic<bool>& cancel) : cancel_(cancel) {}
    void begin(qint64 total) override {
        done_.store(0);
        total_.store(total);
    }
    void advance(qint64 done) override { done_.store(done); }
    bool cancelled() const override { return cancel_.load(); }
    // 0 .. 1, or -1 before the work has said how much there is.
    double fraction() const {
        const qint64 t = total_.load();
        return t > 0 ? std::min(1.0, double(done_.load()) / double(t)) : -1;
    }

private:
    const std::atomic<bool>& cancel_;
    std::atomic<qint64> total_{0};
    std::atomic<qint64> done_{0};
};

// Escape, anywhere in the program, asks the running work to stop.
class EscapeCancels : public QObject {
public:
    explicit EscapeCancels(std::atomic<bool>& cancel) : cancel_(cancel) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // The key is taken before any shortcut of the window sees it.
        const bool key = e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride;
        if (key && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            cancel_.store(true);
            e->accept();
            return true;
        }
        return false;
    }

private:
    std::atomic<bool>& cancel_;
};

// The strip's scale while background work reports.
constexpr int kSteps = 1000;
// Work that has not ended after this long shows the strip.
constexpr int kRevealAfterMs = 300;

}  // namespace

void RunInBackground(Session& s, const std::function<void(ProgressSink&)>& work) {
    s.cancelRequested = false;
    SharedProgress progress(s.cancelRequested);
    EscapeCancels escape(s.cancelRequested);
    QCoreApplication::instance()->installEventFilter(&escape);
    std::exception_ptr error;
    std::atomic<bool> finished{false};
    QEventLoop loop;
    s.progress.begin(kSteps, kSteps);
    s.progress.pos = 0;
    const auto follow = [&] {
        const double f = progress.fraction();
        if (f < 0) return;
        s.progress.pos = int(f * kSteps);
        s.progress.percent(s.progress.pos, kSteps);
        s.progress.timerTick();
    };
    QTimer tick;
    tick.setInterval(40);
    QObject::connect(&tick, &QTimer::timeout, &loop, follow);
    // Work that lasts longer than a moment (reading a Word file, LibreOffice, a large
    // grow) shows the strip, so that the user sees it going on and can stop it; what
    // the strip showed before is given back when the work ends.
    const bool stripWasVisible = s.progress.visible();
    bool revealed = false;
    QTimer reveal;
    reveal.setSingleShot(true);
    reveal.setInterval(kRevealAfterMs);
    QObject::connect(&reveal, &QTimer::timeout, &loop, [&] {
        if (s.progress.visible()) return;
        revealed = true;
        s.progress.show();
    });
    if (!stripWasVisible) reveal.start();
    std::thread worker([&] {
        try {
            work(progress);
        } catch (...) {
            error = std::current_exception();
        }
        finished.store(true);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    tick.start();
    // Painting and input go on; the commands see the session busy and refuse. The
    // pointer says so over the whole program at once.
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    if (!finished.load()) loop.exec();
    worker.join();
    QGuiApplication::restoreOverrideCursor();
    tick.stop();
    reveal.stop();
    QCoreApplication::instance()->removeEventFilter(&escape);
    follow();
    if (revealed) s.progress.reset();
    if (error) std::rethrow_exception(error);
}

void InstallBackgroundWork(Session& s) {
    s.runWork = [&s](const std::function<void(ProgressSink&)>& work) { RunInBackground(s, work); };
}

}  // namespace varnel::ui
