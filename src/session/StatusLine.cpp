/*
 * Keeps the interface texts loaded for one language and the status text shown, emitting changed on
 * each show. On a language change, a shown, non-blank message is rebuilt in the new language from
 * its stored line number and detail.
 */
#include "StatusLine.h"

namespace varnel {

StatusLine::StatusLine() { setLanguage(Language::Tibetan); }

void StatusLine::setLanguage(Language language) {
    language_ = language;
    loadTexts(InterfaceResource(language));
    // blank() shows a single space, so this check leaves a blank line blank.
    if (!shown_.trimmed().isEmpty()) showText(text(line_) + detail_);
    Q_EMIT languageChanged(language);
}

void StatusLine::loadTexts(const QString& resourceName) { texts_ = LoadInterfaceTexts(resourceName); }

QString StatusLine::text(int line) const {
    return line >= 1 && line <= texts_.size() ? texts_[line - 1] : QString();
}

void StatusLine::showMessage(int line, const QString& detail) {
    line_ = line;
    detail_ = detail;
    shown_ = text(line) + detail;
    Q_EMIT changed(shown_);
}

void StatusLine::copyFrom(const StatusLine& other) {
    line_ = other.line_;
    detail_ = other.detail_;
    showText(other.shown_);
}

void StatusLine::showText(const QString& text) {
    shown_ = text;
    Q_EMIT changed(shown_);
}

}  // namespace varnel
