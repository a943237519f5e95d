#include "AppMain.h"

#include <QApplication>
#include <QStringList>

#include "Look.h"
#include "MainWindow.h"

namespace varnel::ui {

namespace {

struct ShotOptions {
    QString file;
    QString lang = QStringLiteral("bo");
    QString panel = QStringLiteral("none");
    QSize size{kDesignWidth, kDesignHeight};
};

// Only the developer aid reads arguments; a normal start reads none.
bool ParseShot(int argc, char** argv, ShotOptions* o) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const int at = int(args.indexOf(QStringLiteral("--screenshot")));
    if (at < 0 || at + 1 >= args.size()) return false;
    o->file = args[at + 1];
    for (int i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == u"--lang") o->lang = args[i + 1];
        else if (args[i] == u"--panel") o->panel = args[i + 1];
        else if (args[i] == u"--size") {
            const QStringList wh = args[i + 1].split(u'x');
            if (wh.size() == 2 && wh[0].toInt() > 0 && wh[1].toInt() > 0) o->size = QSize(wh[0].toInt(), wh[1].toInt());
        }
    }
    return true;
}

}  // namespace

int AppMain(int argc, char** argv) {
    ShotOptions shot;
    const bool screenshot = ParseShot(argc, argv, &shot);
    if (screenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:size=") + QByteArray::number(std::max(1920, shot.size.width())) +
                                       "x" + QByteArray::number(std::max(1200, shot.size.height())));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnel3.0"));
    InstallFontSubstitutions();
    MainWindow w;
    if (!screenshot) {
        w.show();
        return app.exec();
    }
    if (shot.lang == u"zh") w.selectLanguage(1);
    w.show();
    w.resize(shot.size);
    if (shot.panel == u"convert" || shot.panel == u"extension") {
        // A short document, so that the panel opens (an empty editor asks for a file).
        w.box().setText(QStringLiteral("བཀྲ་ཤིས་བདེ་ལེགས། ཕུན་སུམ་ཚོགས།\r\nVarnel 3.0"));
        w.session().setSourceChoice(4);
        w.RunSidebarCommand(shot.panel == u"convert" ? Command::Convert : Command::Extension);
        if (shot.panel == u"convert") w.session().setTargetChoice(5);
        if (shot.panel == u"extension") w.extensionPanel()->choose(0);
    }
    QApplication::processEvents();
    return w.grab().save(shot.file) ? 0 : 1;
}

}  // namespace varnel::ui
