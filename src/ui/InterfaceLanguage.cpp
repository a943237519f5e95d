/*
 * Switches Qt's own texts, such as those of the file, font and message dialogs and the menus of
 * text fields, to the interface language. Chinese uses Qt's shipped qtbase_zh_CN translation file,
 * and any other language uses an in-code table served by a QTranslator subclass. UseQtTranslations
 * keeps at most one of the two installed, removing the other. Each translator is created once,
 * parented to the application. Two flags record whether each one is currently installed, so
 * neither is installed twice. Before QCoreApplication exists neither translator can be made, and
 * UseQtTranslations returns false.
 */
#include "InterfaceLanguage.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

namespace varnel::ui {

namespace {

// Qt's texts that a user of the window meets, in Tibetan: (context, source) -> text.
class TibetanQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // Overridden to report false, because no translation file is ever loaded into this translator;
    // its texts come from Table().
    bool isEmpty() const override { return false; }
    // The disambiguation and plural count are ignored. A miss returns an empty string, which Qt
    // takes as no translation, falling back to the next translator or the English source.
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override {
        const auto& table = Table();
        // The key joins context and source with a control byte that appears in neither, so two
        // different splits of the same characters cannot produce the same key.
        const auto it = table.constFind(QByteArray(context) + '\x1F' + source);
        return it == table.constEnd() ? QString() : *it;
    }

private:
    static const QHash<QByteArray, QString>& Table() {
        // Built once, on the first lookup, under C++'s thread-safe initialisation of local
        // statics.
        static const QHash<QByteArray, QString> table = [] {
            struct Entry {
                const char* context;
                const char* source;
                const char* tibetan;
            };
            // Sources must match Qt's English strings byte for byte, including & mnemonics, %1
            // placeholders and line breaks; an entry that differs is never matched. The
            // translations keep the source's & letter in parentheses, so the keyboard shortcut
            // stays the same.
            static const Entry entries[] = {
                // The file dialog.
                {"QFileDialog", "Look in:", "ཡིག་སྣོད།"},
                {"QFileDialog", "File &name:", "ཡིག་ཆའི་མིང་།(&N)"},
                {"QFileDialog", "Files of type:", "ཡིག་ཆའི་རིགས།"},
                {"QFileDialog", "&Open", "ཁ་ཕྱེ།(&O)"},
                {"QFileDialog", "&Save", "ཉར།(&S)"},
                {"QFileDialog", "&Choose", "འདེམས།(&C)"},
                {"QFileDialog", "Open", "ཁ་ཕྱེ།"},
                {"QFileDialog", "Save As", "མིང་གཞན་གྱིས་ཉར།"},
                {"QFileDialog", "Back", "ཕྱིར་ལོག"},
                {"QFileDialog", "Forward", "མདུན་དུ།"},
                {"QFileDialog", "Parent Directory", "ཡ་གི་ཡིག་སྣོད།"},
                {"QFileDialog", "Create New Folder", "ཡིག་སྣོད་གསར་བཟོ།"},
                {"QFileDialog", "New Folder", "ཡིག་སྣོད་གསར་པ།"},
                {"QFileDialog", "List View", "ཐོ་ལྟར་སྟོན།"},
                {"QFileDialog", "Detail View", "ཞིབ་ཕྲ་སྟོན།"},
                {"QFileDialog", "Directory:", "ཡིག་སྣོད།"},
                {"QFileDialog", "Recent Places", "ཉེ་ཆར་གྱི་ས་གནས།"},
                {"QFileDialog", "My Computer", "རྩིས་འཁོར།"},
                {"QFileDialog", "&Rename", "མིང་བརྗེ།(&R)"},
                {"QFileDialog", "&Delete", "གསུབ།(&D)"},
                {"QFileDialog", "Show &hidden files", "སྦས་པའི་ཡིག་ཆ་སྟོན།(&H)"},
                {"QFileDialog", "&New Folder", "ཡིག་སྣོད་གསར་པ།(&N)"},
                {"QFileDialog", "All Files (*)", "ཡིག་ཆ་ཚང་མ། (*)"},
                {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
                 "%1\nཡིག་ཆ་མ་རྙེད། ཡིག་ཆའི་མིང་ལ་ཞིབ་བཤེར་གནང་རོགས།"},
                {"QFileDialog", "%1 already exists.\nDo you want to replace it?", "%1 ཡོད་ཟིན། དེའི་ཚབ་བརྗེ་དགོས་སམ།"},
                {"QFileSystemModel", "Name", "མིང་།"},
                {"QFileSystemModel", "Size", "ཆེ་ཆུང་།"},
                {"QFileSystemModel", "Type", "རིགས།"},
                {"QFileSystemModel", "Date Modified", "བཟོ་བཅོས་དུས་ཚོད།"},
                {"QFileSystemModel", "My Computer", "རྩིས་འཁོར།"},
                {"QFileSystemModel", "Computer", "རྩིས་འཁོར།"},
                // Buttons of message boxes and dialogs.
                {"QPlatformTheme", "OK", "འགྲིགས།"},
                {"QPlatformTheme", "Save", "ཉར།"},
                {"QPlatformTheme", "Open", "ཁ་ཕྱེ།"},
                {"QPlatformTheme", "Cancel", "བཤོལ།"},
                {"QPlatformTheme", "Close", "ཁ་རྒྱག"},
                {"QPlatformTheme", "Discard", "མི་ཉར།"},
                {"QPlatformTheme", "Don't Save", "མི་ཉར།"},
                {"QPlatformTheme", "&Yes", "ཡིན།(&Y)"},
                {"QPlatformTheme", "&No", "མིན།(&N)"},
                {"QPlatformTheme", "Apply", "སྤྱོད།"},
                {"QPlatformTheme", "Help", "རོགས་རམ།"},
                {"QPlatformTheme", "Reset", "སླར་གསོ།"},
                {"QPlatformTheme", "Restore Defaults", "སྔོན་སྒྲིག་སླར་གསོ།"},
                {"QPlatformTheme", "Retry", "བསྐྱར་ཚོད།"},
                {"QPlatformTheme", "Ignore", "སྣང་མེད།"},
                {"QPlatformTheme", "Abort", "མཚམས་འཇོག"},
                {"QMessageBox", "Show Details...", "ཞིབ་ཕྲ་སྟོན།..."},
                {"QMessageBox", "Hide Details...", "ཞིབ་ཕྲ་སྦས།..."},
                // The font dialog.
                {"QFontDialog", "Select Font", "ཡིག་ཚུགས་འདེམས།"},
                {"QFontDialog", "&Font", "ཡིག་ཚུགས།(&F)"},
                {"QFontDialog", "Font st&yle", "ཡིག་ཚུགས་ཀྱི་བཟོ་ལྟ།(&Y)"},
                {"QFontDialog", "&Size", "འབྲུ་ཚད།(&S)"},
                {"QFontDialog", "Effects", "ནུས་པ།"},
                {"QFontDialog", "Stri&keout", "དཀྱིལ་ཐིག(&K)"},
                {"QFontDialog", "&Underline", "འོག་ཐིག(&U)"},
                {"QFontDialog", "Sample", "དཔེ་མཚོན།"},
                {"QFontDialog", "Wr&iting System", "ཡི་གེའི་རིགས།(&I)"},
                {"QFontDatabase", "Normal", "རྒྱུན་ལྡན།"},
                {"QFontDatabase", "Bold", "སྦོམ།"},
                {"QFontDatabase", "Italic", "གསེག"},
                {"QFontDatabase", "Bold Italic", "སྦོམ་གསེག"},
                {"QFontDatabase", "Any", "གང་རུང་།"},
                {"QFontDatabase", "Tibetan", "བོད་ཡིག"},
                {"QFontDatabase", "Latin", "ལ་ཏིན།"},
                {"QFontDatabase", "Simplified Chinese", "རྒྱ་ཡིག་སྟབས་བདེ།"},
                // The edit menu of text fields.
                {"QLineEdit", "&Undo", "ཕྱིར་འཐེན།(&U)"},
                {"QLineEdit", "&Redo", "བསྐྱར་བཟོ།(&R)"},
                {"QLineEdit", "Cu&t", "དྲ།(&T)"},
                {"QLineEdit", "&Copy", "བཤུ།(&C)"},
                {"QLineEdit", "&Paste", "གླན།(&P)"},
                {"QLineEdit", "Delete", "གསུབ།"},
                {"QLineEdit", "Select All", "ཧྲིལ་འདེམས།"},
            };
            QHash<QByteArray, QString> t;
            // The texts are stored as UTF-8 literals and decoded here; for a repeated key,
            // QHash::insert keeps the later entry.
            for (const Entry& e : entries) t.insert(QByteArray(e.context) + '\x1F' + e.source, QString::fromUtf8(e.tibetan));
            return t;
        }();
        return table;
    }
};

// Created on the first call made while an application exists, and owned by that application;
// before then this returns null, and a later call tries again.
QTranslator* Chinese() {
    static QTranslator* translator = nullptr;
    if (!translator && QCoreApplication::instance()) translator = new QTranslator(QCoreApplication::instance());
    return translator;
}
QTranslator* Tibetan() {
    static QTranslator* translator = nullptr;
    if (!translator && QCoreApplication::instance()) translator = new TibetanQtTexts(QCoreApplication::instance());
    return translator;
}
// Whether the Chinese translator is currently installed.
bool& Installed() {
    static bool installed = false;
    return installed;
}
// Whether the Tibetan table is currently installed.
bool& TibetanInstalled() {
    static bool installed = false;
    return installed;
}
}  // namespace

bool UseQtTranslations(Language language) {
    QTranslator* t = Chinese();
    QTranslator* bo = Tibetan();
    // With no application yet, nothing can be installed.
    if (!t || !bo) return false;
    if (language != Language::Chinese) {
        // The Chinese file is removed only if it is installed, and its flag is cleared either way.
        if (Installed()) QCoreApplication::removeTranslator(t);
        Installed() = false;
        // The table is installed only if it is not already in place, so repeated calls leave a
        // single copy.
        if (!TibetanInstalled()) TibetanInstalled() = QCoreApplication::installTranslator(bo);
        return true;
    }
    if (TibetanInstalled()) QCoreApplication::removeTranslator(bo);
    TibetanInstalled() = false;
    // Chinese is already installed, so there is nothing to load.
    if (Installed()) return true;
    // A translator that already holds the file is not loaded again, even after it was removed. If
    // qtbase_zh_CN is missing from Qt's translations folder, false is returned with the Tibetan
    // table already removed, so Qt's English texts show.
    if (t->isEmpty() &&
        !t->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // The flag takes the result of installing, so after a failed install it stays false and the
    // next call tries again.
    Installed() = QCoreApplication::installTranslator(t);
    return Installed();
}

// Reports only the Chinese file's state; the table's state is reported separately.
bool QtTranslationsInUse() { return Installed(); }
bool TibetanQtTextsInUse() { return TibetanInstalled(); }

}  // namespace varnel::ui
