#pragma once
// A rich text as a list of runs: each run is UTF-16 text with one character format.
// Paragraph breaks are held as CR LF inside run texts, so positions count a break as
// two characters, exactly as the document boxes report them.
#include <QList>
#include <QString>

namespace varnel {

// Colour as 0xRRGGBB; kAutoColor means "not set" (the box's default applies).
inline constexpr int kAutoColor = -1;
inline constexpr int kNavy = 0x000080;  // red 0, green 0, blue 128

struct CharFormat {
    QString font;         // as the document spells it; empty = not set
    double size = 0;      // points; 0 = not set
    int color = kAutoColor;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;

    bool operator==(const CharFormat&) const = default;
    // Fills the fields that this format leaves unset from `base`.
    CharFormat withDefaults(const CharFormat& base) const;
};

// A size as its decimal text: 12 -> "12", 9.5 -> "9.5".
QString SizeText(double points);

struct StyledRun {
    QString text;
    CharFormat format;
    bool operator==(const StyledRun&) const = default;
};

class StyledText {
public:
    StyledText() = default;
    StyledText(const QString& text, const CharFormat& format) { append(text, format); }

    // Appends text; merges with the last run when the format is the same.
    void append(const QString& text, const CharFormat& format);
    void append(const StyledText& other);

    const QList<StyledRun>& runs() const { return runs_; }
    // Room for `count` runs, for a builder that knows roughly how many it will append.
    // Room for `count` runs. A large run list is backed by huge pages where the system
    // offers them, so that filling it does not fault once every 4 KB.
    void reserveRuns(qsizetype count);
    bool isEmpty() const { return length_ == 0; }
    int length() const { return length_; }
    QString plainText() const;

    // The characters [pos, pos + len) with their formats.
    StyledText mid(int pos, int len) const;
    // Format of the character at pos (0-based); the last run's format past the end.
    CharFormat formatAt(int pos) const;
    // Index of the run holding pos and the run's start.
    int runIndexAt(int pos, int* runStart = nullptr) const;

    // Every lone CR or LF becomes CR LF (a paragraph break).
    static QString NormaliseBreaks(const QString& text);

    bool operator==(const StyledText& o) const { return runs_ == o.runs_; }

private:
    QList<StyledRun> runs_;
    int length_ = 0;
};

}  // namespace varnel

// Runs move by memcpy when a run list grows (QString is relocatable).
Q_DECLARE_TYPEINFO(varnel::CharFormat, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(varnel::StyledRun, Q_RELOCATABLE_TYPE);
