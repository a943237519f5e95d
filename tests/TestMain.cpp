// Shared main of the test programs: a QGuiApplication when the program links QtGui
// (documents, fonts), a QCoreApplication otherwise.
#include <gtest/gtest.h>

#include <QtGlobal>
#if __has_include(<QApplication>) && defined(VARNEL_TEST_WIDGETS)
#include <QApplication>
using App = QApplication;
#elif __has_include(<QGuiApplication>)
#include <QGuiApplication>
using App = QGuiApplication;
#else
#include <QCoreApplication>
using App = QCoreApplication;
#endif

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                   : qgetenv("QT_QPA_PLATFORM"));
    App app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
