#pragma once
// The interface language, its lines of text, and the status line at the window's foot.
// A message shown by its line number is shown again in the new language, with what it
// names, when the language changes.
#include <QObject>
#include <QString>
#include <QStringList>

#include "text/InterfaceTexts.h"

namespace varnel {

class StatusLine : public QObject {
    Q_OBJECT
public:
    StatusLine();

    Language language() const { return language_; }
    void setLanguage(Language language);  // loads JM_HIMA or JM_HZ
    // Loads the lines of another resource (tests).
    void loadTexts(const QString& resourceName);
    // Line n of the interface texts (1-based); empty out of range.
    QString text(int line) const;

    void showMessage(int line, const QString& detail = QString());
    void showText(const QString& text);
    void blank() { showText(QStringLiteral(" ")); }
    QString shown() const { return shown_; }
    int messageLine() const { return line_; }
    // Shows what another status line shows (a session that did work for this one).
    void copyFrom(const StatusLine& other);

Q_SIGNALS:
    void changed(const QString& shown);
    void languageChanged(varnel::Language);

private:
    Language language_ = Language::Tibetan;
    QStringList texts_;
    QString shown_;
    int line_ = 1;
    QString detail_;  // what the message names (a path, a count), kept for a language switch
};

}  // namespace varnel
