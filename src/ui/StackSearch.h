#pragma once
// Finding text as a reader of Tibetan means it: both the text and what is sought are
// compared in NFD (so a precomposed vowel matches its decomposed spelling), and a
// match never ends inside a stack: seeking ཀ does not find the ཀ of ཀྲ or of ཀི.
// Positions are those of the text given (the editor's, with CR LF breaks).
#include <QString>
#include <QList>

namespace varnel::ui {

struct StackMatch {
    int start = -1;
    int length = 0;
    bool found() const { return start >= 0; }
};

class StackSearch {
public:
    // Prepares `text` for searching for `needle` (case-sensitive; empty finds nothing).
    StackSearch(const QString& text, const QString& needle);

    // Every match, in order, not overlapping.
    QList<StackMatch> all() const;
    // The first match starting at or after `from`, going round to the start; or the
    // last match ending at or before `from` going backwards, round to the end.
    StackMatch next(int from) const;
    StackMatch previous(int from) const;

    // True for a character that continues the stack before it (vowel signs, subjoined
    // letters and other combining marks of the Tibetan block).
    static bool ContinuesStack(QChar c);

private:
    QString folded_;       // the text in NFD
    QList<int> origin_;    // for each folded unit (and the end), its place in the text
    QString needle_;       // in NFD
};

}  // namespace varnel::ui
