#pragma once
// A rich text: UTF-16 characters, each with a character format, held as runs of one
// format. Paragraph breaks are held as CR LF inside the text, so positions count a
// break as two characters, exactly as the document boxes report them.
//
// The characters are one string and the runs a list of (end, format number) pairs into
// a table of the distinct formats. Converted Sambhota text changes font every two or
// three characters; a string and a format of its own for each run would cost far more
// than the conversion itself.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <algorithm>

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
    // What the document the text came from keeps for this run beyond these fields (its
    // reader's own number, -1: nothing). Converted text takes it from the source
    // character it came from, so a writer finds the run's other properties again.
    int keep = -1;

    bool operator==(const CharFormat&) const = default;
    // Fills the fields that this format leaves unset from `base`.
    CharFormat withDefaults(const CharFormat& base) const;
};

size_t qHash(const CharFormat& f, size_t seed = 0) noexcept;

// A size as its decimal text: 12 -> "12", 9.5 -> "9.5".
QString SizeText(double points);

// A run as a value of its own (for building texts and for tests).
struct StyledRun {
    QString text;
    CharFormat format;
    bool operator==(const StyledRun&) const = default;
};

// A run as the text holds it: a view of its characters and its format, both valid
// while the text is neither changed nor destroyed.
struct RunView {
    QStringView text;
    const CharFormat& format;

    operator StyledRun() const { return StyledRun{text.toString(), format}; }
    friend bool operator==(const RunView& a, const StyledRun& b) { return a.text == b.text && a.format == b.format; }
    friend bool operator==(const RunView& a, const RunView& b) { return a.text == b.text && a.format == b.format; }
};

class StyledText;

// The runs of a text, as a read-only list of RunView.
class RunList {
public:
    class iterator {
    public:
        using value_type = RunView;
        using difference_type = qsizetype;
        iterator(const StyledText* t, qsizetype i) : t_(t), i_(i) {}
        RunView operator*() const;
        iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const iterator& o) const { return i_ == o.i_; }
        bool operator!=(const iterator& o) const { return i_ != o.i_; }

    private:
        const StyledText* t_;
        qsizetype i_;
    };

    explicit RunList(const StyledText* t) : t_(t) {}
    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    RunView operator[](qsizetype i) const;
    RunView first() const { return (*this)[0]; }
    RunView last() const { return (*this)[size() - 1]; }
    // A copy of run i, or an empty run when there is none.
    StyledRun value(qsizetype i) const;
    iterator begin() const { return iterator(t_, 0); }
    iterator end() const { return iterator(t_, size()); }
    operator QList<StyledRun>() const;

private:
    const StyledText* t_;
};

class StyledText {
    struct Span {
        int end;     // position just after the run's last character
        int format;  // index into formats_
    };

public:
    StyledText() = default;
    // Shares `text`'s storage.
    StyledText(const QString& text, const CharFormat& format) { append(text, format); }

    // Appends text; merges with the last run when the format is the same.
    void append(const QString& text, const CharFormat& format);
    void append(QStringView text, const CharFormat& format) { append(text, internFormat(format)); }
    void append(const StyledText& other);

    // Builder interface: a format's number in this text's table (added when new), and
    // text appended with a format given by number.
    int internFormat(const CharFormat& format);
    void append(QStringView text, int format) {
        if (text.isEmpty()) return;
        text_.append(text);
        extendRun(format);
    }

    // Appends characters, each piece with a format number from internFormat, straight
    // into the text's storage: for converters that write a run every few characters.
    // The text must not be read or changed otherwise until finish().
    class Writer {
    public:
        // Room for `units` characters in about `runs` runs; more is made as needed.
        Writer(StyledText& t, qsizetype units, qsizetype runs);
        ~Writer() { finish(); }
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;

        int format(const CharFormat& f) {
            // The run being written is the last one; the run list's last entry may be
            // room not yet written, so it is not consulted.
            if (current_ >= 0 && t_.formats_[current_] == f) return current_;
            return t_.lookupFormat(f);
        }
        // Format number of the run being written, -1 before the first character.
        int current() const { return current_; }
        // Characters written so far.
        qsizetype length() const { return pos_ - base_; }
        void put(QChar c, int format) {
            // A run is written when the next one starts.
            if (format != current_) startRun(format);
            if (pos_ == end_) grow(1);
            *pos_++ = c;
        }
        void put(const QChar* units, qsizetype n, int format) {
            if (n <= 0) return;
            if (format != current_) startRun(format);
            if (end_ - pos_ < n) grow(n);
            std::copy(units, units + n, pos_);
            pos_ += n;
        }
        void finish();

    private:
        void startRun(int format) {
            if (current_ >= 0 && pos_ - base_ > lastEnd_) {
                if (spanPos_ == spanEnd_) growRuns();
                lastEnd_ = int(pos_ - base_);
                *spanPos_++ = Span{lastEnd_, current_};
            }
            current_ = format;
        }
        void grow(qsizetype n);
        void growRuns();
        void commitRuns();
        StyledText& t_;
        QChar* base_ = nullptr;
        QChar* pos_ = nullptr;
        QChar* end_ = nullptr;
        // Runs go straight into the run list, which is lengthened ahead of them and
        // cut to what was written at the end.
        Span* spanPos_ = nullptr;
        Span* spanEnd_ = nullptr;
        int lastEnd_ = 0;
        int current_ = -1;
        bool open_ = true;
    };

    RunList runs() const { return RunList(this); }
    qsizetype runCount() const { return spans_.size(); }
    int runStart(qsizetype i) const { return i == 0 ? 0 : spans_[i - 1].end; }
    int runEnd(qsizetype i) const { return spans_[i].end; }
    QStringView runText(qsizetype i) const {
        const int start = runStart(i);
        return QStringView(text_).sliced(start, spans_[i].end - start);
    }
    const CharFormat& runFormat(qsizetype i) const { return formats_[spans_[i].format]; }
    // The run's format number and the table it indexes (which may hold formats that
    // no run uses).
    int runFormatNumber(qsizetype i) const { return spans_[i].format; }
    const QList<CharFormat>& formatTable() const { return formats_; }

    bool isEmpty() const { return text_.isEmpty(); }
    int length() const { return int(text_.size()); }
    // All characters; shares the text's storage.
    const QString& plainText() const { return text_; }

    // The characters [pos, pos + len) with their formats.
    StyledText mid(int pos, int len) const;
    // Format of the character at pos (0-based); the last run's format past the end.
    CharFormat formatAt(int pos) const;
    // Index of the run holding pos and the run's start; -1 (and the length) past the end.
    int runIndexAt(int pos, int* runStart = nullptr) const;

    // The same characters with each format replaced by f(format); runs that come to
    // share a format merge. f is called once for each distinct format.
    template <typename F>
    StyledText withFormats(F f) const {
        QList<CharFormat> mapped;
        mapped.reserve(formats_.size());
        for (const CharFormat& c : formats_) mapped.append(f(c));
        return remapped(mapped);
    }

    // Every lone CR or LF becomes CR LF (a paragraph break).
    static QString NormaliseBreaks(const QString& text);
    // True when the text holds a CR or LF that is not part of a CR LF pair.
    static bool HasLoneBreak(QStringView text);
    // The same for a rich text: a break added for a lone CR or LF takes its format.
    static StyledText NormaliseBreaks(const StyledText& text);

    bool operator==(const StyledText& o) const;

private:
    friend class RunList;
    void extendRun(int format) {
        if (!spans_.isEmpty() && spans_.last().format == format) spans_.last().end = int(text_.size());
        else spans_.append(Span{int(text_.size()), format});
    }
    StyledText remapped(const QList<CharFormat>& formats) const;
    // internFormat without its look at the last run: the number from the table, the
    // format added when new.
    int lookupFormat(const CharFormat& format);

    QString text_;
    QList<Span> spans_;
    QList<CharFormat> formats_;         // distinct formats
    QHash<CharFormat, int> formatIndex_;  // formats_ by value, once there are many
};

inline qsizetype RunList::size() const { return t_->spans_.size(); }
inline RunView RunList::operator[](qsizetype i) const { return RunView{t_->runText(i), t_->runFormat(i)}; }
inline RunView RunList::iterator::operator*() const { return RunView{t_->runText(i_), t_->runFormat(i_)}; }

}  // namespace varnel

Q_DECLARE_TYPEINFO(varnel::CharFormat, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(varnel::StyledRun, Q_RELOCATABLE_TYPE);
