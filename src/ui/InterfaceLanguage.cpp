#include "InterfaceLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace varnel::ui {

namespace {
QTranslator* Chinese() {
    static QTranslator* translator = nullptr;
    if (!translator && QCoreApplication::instance()) translator = new QTranslator(QCoreApplication::instance());
    return translator;
}
bool& Installed() {
    static bool installed = false;
    return installed;
}
}  // namespace

bool UseQtTranslations(Language language) {
    QTranslator* t = Chinese();
    if (!t) return false;
    if (language != Language::Chinese) {
        if (Installed()) QCoreApplication::removeTranslator(t);
        Installed() = false;
        return true;
    }
    if (Installed()) return true;
    if (t->isEmpty() &&
        !t->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    Installed() = QCoreApplication::installTranslator(t);
    return Installed();
}

bool QtTranslationsInUse() { return Installed(); }

}  // namespace varnel::ui
