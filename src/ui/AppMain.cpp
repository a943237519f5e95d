/*
 * Starts the program from main's arguments. With --screenshot followed by a file name, it draws
 * one window into that image and exits. Otherwise it prints the usage or version text, or it
 * builds the application and the main window, restores the saved settings and opens at most one
 * file once the event loop runs. The screenshot options are checked first, so they win over every
 * other argument. Usage errors exit with 2, help and version with 0, and a normal run returns what
 * the event loop returns.
 */
#include "AppMain.h"

#include <QApplication>
#include <QFileInfo>
#include <QSessionManager>
#include <QSettings>
#include <QStringList>
#include <QTimer>
#include <cstdio>

#include "Look.h"
#include "MainWindow.h"

namespace varnel::ui {

namespace {

const char* const kUsage =
    "Usage: varnel [FILE]\n"
    "       varnel --help | --version\n"
    "\n"
    "Converts Tibetan documents between the BZD, TY, FZ, HG, Unicode (Himalaya) and\n"
    "Sambhota encodings in a window. FILE, when given, is opened at start.\n"
    "varnel-convert does the same on the command line.\n"
    "\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n";

struct ShotOptions {
    QString file;
    QString lang = QStringLiteral("bo");
    QString panel = QStringLiteral("none");
    QSize size{kDesignWidth, kDesignHeight};
};

// The developer aid: --screenshot FILE.png [--lang bo|zh] [--panel none|convert|extension]
// [--size WxH].
bool ParseShot(const QStringList& args, ShotOptions* o) {
    // --screenshot counts only when an argument follows it; as the last argument it is ignored and
    // the normal start runs.
    const int at = int(args.indexOf(QStringLiteral("--screenshot")));
    if (at < 0 || at + 1 >= args.size()) return false;
    o->file = args[at + 1];
    // Every position is scanned and each option takes the next argument as its value, so options
    // may come before or after --screenshot.
    for (int i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == u"--lang") o->lang = args[i + 1];
        else if (args[i] == u"--panel") o->panel = args[i + 1];
        else if (args[i] == u"--size") {
            // Only a well-formed pair such as 800x600 replaces the size; 800x0 or a bare 800 keeps
            // the default.
            const QStringList wh = args[i + 1].split(u'x');
            if (wh.size() == 2 && wh[0].toInt() > 0 && wh[1].toInt() > 0) o->size = QSize(wh[0].toInt(), wh[1].toInt());
        }
    }
    return true;
}

int Screenshot(int argc, char** argv, const ShotOptions& shot) {
    // With no platform chosen, the offscreen one is used on a virtual screen of at least 1920 by
    // 1200, grown to fit the requested size; 2560x1000 gives 2560x1200.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:size=") + QByteArray::number(std::max(1920, shot.size.width())) +
                                       "x" + QByteArray::number(std::max(1200, shot.size.height())));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnel3.0"));
    InstallFontSubstitutions();
    MainWindow w;
    if (shot.lang == u"zh") w.selectLanguage(1);
    w.show();
    w.resize(shot.size);
    if (shot.panel == u"convert" || shot.panel == u"extension") {
        // A short document, so that the panel opens (an empty editor asks for a file).
        w.box().setText(QStringLiteral("བཀྲ་ཤིས་བདེ་ལེགས། ཕུན་སུམ་ཚོགས།\r\nVarnel 3.0"));
        w.session().choices.setSource(Encoding::Himalaya);
        w.RunSidebarCommand(shot.panel == u"convert" ? Command::Convert : Command::Extension);
        if (shot.panel == u"convert") w.session().choices.setTarget(Encoding::Sambhota);
        if (shot.panel == u"extension") w.extensionPanel()->choose(0);
    }
    // One pass of pending events lets layout and painting catch up before the grab; the exit code
    // is 0 only if the image was saved.
    QApplication::processEvents();
    return w.grab().save(shot.file) ? 0 : 1;
}

}  // namespace

int AppMain(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    ShotOptions shot;
    if (ParseShot(args, &shot)) return Screenshot(argc, argv, shot);

    // The command line: --help, --version, or one file to open.
    QString file;
    // After --, every argument is a file name, even one starting with a dash; a lone - is also
    // taken as a file.
    bool options = true;
    for (const QString& a : args) {
        if (options && a == u"--") {
            options = false;
        } else if (options && (a == u"--help" || a == u"-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (options && a == u"--version") {
            std::printf("varnel %s\n", VARNEL_VERSION);
            return 0;
        } else if (options && a.startsWith(u'-') && a.size() > 1) {
            std::fprintf(stderr, "varnel: unknown option %s\n\n%s", a.toLocal8Bit().constData(), kUsage);
            return 2;
        } else if (file.isEmpty()) {
            file = a;
        } else {
            std::fprintf(stderr, "varnel: one file at a time\n\n%s", kUsage);
            return 2;
        }
    }

    // The application is built only after the arguments pass, so help, version and errors print
    // without opening a window.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("varnel"));
    QApplication::setOrganizationName(QStringLiteral("Varnel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Varnel"));
    QApplication::setDesktopFileName(QStringLiteral("varnel"));
    InstallFontSubstitutions();
    // Where the window was, its language, the last folder and choices.
    QSettings settings;
    // settings is declared before the window, so it is destroyed after it, and the pointer given
    // to the window stays valid for the window's whole life.
    MainWindow w;
    w.restoreSettings(settings);
    w.setSettings(&settings);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &w,
                     [&w](QSessionManager& manager) { w.commitData(manager); });
    w.show();
    if (!file.isEmpty()) {
        const QString path = QFileInfo(file).absoluteFilePath();
        // The path is made absolute now, against the starting directory, and opened on the first
        // turn of the event loop, after the window is shown.
        QTimer::singleShot(0, &w, [&w, path] { w.openPath(path); });
    }
    return app.exec();
}

}  // namespace varnel::ui
