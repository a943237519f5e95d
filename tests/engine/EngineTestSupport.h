#pragma once
// Small helpers for the engine tests: formats, code-unit strings and a session loaded
// with a document (and optionally a selection) the way the conversion panel captures it.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <ostream>

#include "engine/Convert.h"
#include "engine/Progress.h"
#include "session/Session.h"
#include "text/StyledText.h"

// Readable failure output: text with line breaks shown as \r \n, and rich text run by run.
inline void PrintTo(const QString& s, std::ostream* os) {
    QString v = s;
    v.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    *os << '"' << v.toStdString() << '"';
}

namespace varnel {
inline void PrintTo(const StyledText& t, std::ostream* os) {
    for (const RunView r : t.runs()) {
        ::PrintTo(r.text.toString(), os);
        *os << " [" << r.format.font.toStdString() << ' ' << r.format.size << " #" << std::hex << r.format.color
            << std::dec << (r.format.bold ? " b" : "") << (r.format.italic ? " i" : "")
            << (r.format.underline ? " u" : "") << (r.format.strike ? " s" : "") << "] ";
    }
}
}  // namespace varnel

namespace varnel::test {

inline QString Units(std::initializer_list<char16_t> units) {
    QString s;
    for (char16_t u : units) s += QChar(u);
    return s;
}

inline QString Hex(const QString& s) {
    QString out;
    for (QChar c : s) out += QString::asprintf("%04X ", c.unicode());
    return out.trimmed();
}

inline CharFormat Fmt(const QString& font, double size = 24, int color = kAutoColor) {
    CharFormat f;
    f.font = font;
    f.size = size;
    f.color = color;
    return f;
}

inline CharFormat Navy(const QString& font, double size) { return Fmt(font, size, kNavy); }

// The options of a conversion from one encoding to another, converted text marked
// navy as the window marks it; the rest as by default.
inline ConvertOptions Options(Encoding from, Encoding to, ConversionMode mode = ConversionMode::Plain) {
    ConvertOptions o;
    o.source = from;
    o.target = to;
    o.mode = mode;
    o.markConverted = true;
    return o;
}

// Puts `content` in the editor and captures it (or the selection) into WorkText.
inline void LoadDocument(Session& s, const StyledText& content, int selStart = -1, int selLength = 0) {
    s.editor().setContent(content);
    s.choices.selectionOnly = false;
    if (selStart >= 0) {
        s.editor().setSelection(selStart, selLength);
        s.choices.selectionOnly = s.editor().selLength() > 0;
    }
    CaptureText(s, s.editor());
}

// Records what a conversion reports to its progress sink.
struct RecordingProgress : ProgressSink {
    QList<qint64> begins, advances;
    void begin(qint64 total) override { begins << total; }
    void advance(qint64 done) override { advances << done; }
};

// Stops the conversion once it has reported `after` advances.
struct CancellingProgress : ProgressSink {
    int after = 0;
    int seen = 0;
    void advance(qint64) override { ++seen; }
    bool cancelled() const override { return seen > after; }
};

inline StyledText Runs(std::initializer_list<StyledRun> runs) {
    StyledText t;
    for (const StyledRun& r : runs) t.append(r.text, r.format);
    return t;
}

// The Kangyur samples of the shared corpus, by name.
inline QStringList CorpusFiles() {
    const QDir dir(QStringLiteral(VARNEL_SHARED_DIR "/corpus"));
    QStringList out;
    for (const QString& f : dir.entryList({QStringLiteral("kangyur-*.txt")}, QDir::Files, QDir::Name))
        out << dir.filePath(f);
    return out;
}

// A file's text as UTF-8; empty when it cannot be read.
inline QString ReadUtf8(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

inline bool WriteUtf8(const QString& path, const QString& text) {
    QFile f(path);
    const QByteArray bytes = text.toUtf8();
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Runs varnel-convert; its exit code (-1 when it did not end normally) and stderr.
inline int RunCli(const QStringList& args, QString* err = nullptr) {
    QProcess p;
    p.start(QStringLiteral(VARNEL_CONVERT_EXE), args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (err) *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Code units of the Tibetan block.
inline qint64 TibetanUnits(QStringView s) {
    qint64 n = 0;
    for (QChar c : s) n += c.unicode() >= 0x0F00 && c.unicode() <= 0x0FFF;
    return n;
}

// OM is one syllable written two ways (U+0F00 or ཨོཾ); an encoding that holds only one
// of them gives that one back.
inline QString FoldOm(QString s) { return s.replace(QChar(0x0F00), u"ཨོཾ"_qs); }

}  // namespace varnel::test
