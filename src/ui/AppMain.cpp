#include "AppMain.h"

#include <QApplication>
#include <QFont>
#include <QMainWindow>
#include <QTextEdit>

namespace varnel::ui {

int AppMain(int argc, char** argv) {
    QString shot;
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == u"--screenshot") shot = QString::fromLocal8Bit(argv[i + 1]);
    if (!shot.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Varnel3.0"));
    auto* edit = new QTextEdit(&w);
    w.setCentralWidget(edit);
    w.resize(797, 572);
    if (!shot.isEmpty()) {
        w.show();
        return w.grab().save(shot) ? 0 : 1;
    }
    w.show();
    return app.exec();
}

}  // namespace varnel::ui
