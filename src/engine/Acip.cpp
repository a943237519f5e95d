#include "Acip.h"

#include <QHash>

#include <array>

namespace varnel {
namespace {

struct Unit {
    const char16_t* acip;
    const char16_t* ewts;
};

// Letters, longest first. The aspirated Sanskrit letters are the letter with ha below
// (GH, DH, BH, DZH, dH), KSH the ka with retroflex sha below.
constexpr Unit kConsonants[] = {
    {u"DZH", u"dzh"}, {u"Ksh", u"k+Sh"}, {u"KH", u"kh"}, {u"GH", u"gh"}, {u"NG", u"ng"}, {u"CH", u"ch"},
    {u"NY", u"ny"},   {u"TH", u"th"},    {u"DH", u"dh"}, {u"PH", u"ph"}, {u"BH", u"bh"}, {u"TZ", u"ts"},
    {u"TS", u"tsh"},  {u"DZ", u"dz"},    {u"ZH", u"zh"}, {u"SH", u"sh"}, {u"th", u"Th"}, {u"dH", u"Dh"},
    {u"sh", u"Sh"},   {u"K", u"k"},      {u"G", u"g"},   {u"C", u"c"},   {u"J", u"j"},   {u"T", u"t"},
    {u"D", u"d"},     {u"N", u"n"},      {u"P", u"p"},   {u"B", u"b"},   {u"M", u"m"},   {u"W", u"w"},
    {u"Z", u"z"},     {u"Y", u"y"},      {u"R", u"r"},   {u"L", u"l"},   {u"S", u"s"},   {u"H", u"h"},
    {u"t", u"T"},     {u"d", u"D"},      {u"n", u"N"},
};

// Vowels, longest first; the long forms follow an apostrophe.
constexpr Unit kVowels[] = {
    {u"EE", u"ai"}, {u"OO", u"au"}, {u"A", u"a"}, {u"I", u"i"}, {u"U", u"u"},
    {u"E", u"e"},   {u"O", u"o"},   {u"i", u"-i"},
};
constexpr Unit kLongVowels[] = {
    {u"A", u"A"}, {u"I", u"I"}, {u"U", u"U"}, {u"E", u"E"}, {u"O", u"O"}, {u"i", u"-I"},
};
// Signs after the vowel.
constexpr Unit kMarks[] = {{u"m", u"M"}, {u":", u"H"}, {u"\\", u"?"}};

bool StartsWith(QStringView s, qsizetype i, const char16_t* unit) {
    const QStringView u(unit);
    return s.size() - i >= u.size() && s.mid(i, u.size()) == u;
}

// The unit of `table` at i (longest first), null when none.
template <size_t N>
const Unit* MatchAt(const Unit (&table)[N], QStringView s, qsizetype i) {
    for (const Unit& u : table)
        if (StartsWith(s, i, u.acip)) return &u;
    return nullptr;
}
template <size_t N>
const Unit* MatchEwtsAt(const Unit (&table)[N], QStringView s, qsizetype i) {
    const Unit* best = nullptr;
    for (const Unit& u : table)
        if (StartsWith(s, i, u.ewts) && (!best || QStringView(u.ewts).size() > QStringView(best->ewts).size()))
            best = &u;
    return best;
}

bool IsVowelStart(QStringView s, qsizetype i) { return i < s.size() && MatchAt(kVowels, s, i); }

// Characters a syllable is written with: letters (any, so that a word of other text is
// one place left unread, not letters read one by one), the apostrophe, + - and the signs
// : and \ written after a vowel.
bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsSyllableChar(char16_t c) {
    return IsLetter(c) || c == u'\'' || c == u'+' || c == u'-' || c == u':' || c == u'\\';
}

bool IsTibetanBlock(char16_t c) { return c >= 0x0F00 && c <= 0x0FFF; }

}  // namespace

QString AcipSyllableToEwts(QStringView s) {
    QString out;
    bool open = false;      // a letter (or the carrier A) waits for its vowel
    bool afterJoin = true;  // at the start, or after `-`: a vowel may stand alone
    qsizetype i = 0;
    while (i < s.size()) {
        const char16_t c = s[i].unicode();
        if (c == u'+') {
            if (out.isEmpty()) return {};
            out += u'+';
            ++i;
            continue;
        }
        if (c == u'-') {
            if (out.isEmpty() || i + 1 >= s.size()) return {};
            out += u'.';
            open = false;
            afterJoin = true;
            ++i;
            continue;
        }
        if (c == u'\'') {
            // After a letter and before a vowel, the apostrophe makes the vowel long;
            // anywhere else it is the letter a-chung.
            if (open && i + 1 < s.size()) {
                if (const Unit* v = MatchAt(kLongVowels, s, i + 1)) {
                    if (!(v->acip[0] == u'E' && StartsWith(s, i + 1, u"EE")) &&
                        !(v->acip[0] == u'O' && StartsWith(s, i + 1, u"OO"))) {
                        out += QStringView(v->ewts);
                        open = afterJoin = false;
                        i += 2;
                        continue;
                    }
                }
            }
            out += u'\'';
            open = true;
            afterJoin = false;
            ++i;
            continue;
        }
        if (c == u'A' && !open) {
            // The letter A carries a vowel written after it (AI ཨི, A'A ཨཱ); alone it is
            // the letter with its own a.
            const bool vowelNext = IsVowelStart(s, i + 1) || (StartsWith(s, i + 1, u"'") && i + 2 < s.size() &&
                                                             MatchAt(kLongVowels, s, i + 2));
            if (vowelNext) {
                open = true;
                afterJoin = false;
                ++i;
                continue;
            }
            if (!afterJoin && !out.endsWith(u'+')) return {};
            out += u'a';
            afterJoin = false;
            ++i;
            continue;
        }
        if (c == u'V') {
            // The wa-zur: a wa below the letter before it.
            if (!open && !out.endsWith(u'+')) return {};
            out += out.endsWith(u'+') ? QStringLiteral("w") : QStringLiteral("+w");
            ++i;
            continue;
        }
        if (const Unit* u = MatchAt(kConsonants, s, i)) {
            out += QStringView(u->ewts);
            open = true;
            afterJoin = false;
            i += QStringView(u->acip).size();
            continue;
        }
        if (const Unit* v = MatchAt(kVowels, s, i)) {
            // A vowel follows its letter, another vowel joined with +, or stands alone at
            // the start of the syllable or after -.
            if (!open && !afterJoin && !out.endsWith(u'+')) return {};
            out += QStringView(v->ewts);
            open = afterJoin = false;
            i += QStringView(v->acip).size();
            continue;
        }
        if (const Unit* m = MatchAt(kMarks, s, i)) {
            if (out.isEmpty()) return {};
            out += QStringView(m->ewts);
            open = afterJoin = false;
            ++i;
            continue;
        }
        return {};
    }
    if (out.isEmpty() || out.endsWith(u'+')) return {};
    return out;
}

namespace {

class AcipReader {
public:
    explicit AcipReader(QStringView in) : s_(in) { out_.reserve(in.size() + in.size() / 4); }

    EwtsDecoded run() {
        const qsizetype n = s_.size();
        while (i_ < n) {
            const char16_t c = s_[i_].unicode();
            if (IsLetter(c) || c == u'\'') {
                readSyllable();
                continue;
            }
            switch (c) {
            case u' ':
                // After a shad, and at the start of a line, a space is a space; elsewhere
                // the tsheg between syllables.
                out_ += QChar(afterShad_ || lineStart_ ? u' ' : char16_t(0x0F0B));
                ++i_;
                continue;
            case u',':
                out_ += QChar(0x0F0D);
                afterShad_ = true;
                lineStart_ = false;
                ++i_;
                continue;
            case u'*': put(u"\u0F04\u0F05"); ++i_; continue;
            case u'&': put(u"\u0F85"); ++i_; continue;
            case u'\r':
            case u'\n':
                out_ += QChar(c);
                afterShad_ = false;
                lineStart_ = true;
                ++i_;
                continue;
            case u'\t': out_ += QChar(c); ++i_; continue;
            case u'@': {
                // A folio mark: @ with the letters and digits of the page and side.
                qsizetype j = i_ + 1;
                while (j < n && (s_[j].isDigit() || (s_[j] >= u'A' && s_[j] <= u'Z') || (s_[j] >= u'a' && s_[j] <= u'z'))) ++j;
                put(s_.mid(i_, j - i_));
                afterShad_ = true;  // the spaces after it part it from the text
                i_ = j;
                continue;
            }
            case u'[':
                readBracket();
                continue;
            default: break;
            }
            if (c >= u'0' && c <= u'9') {
                out_ += QChar(char16_t(0x0F20 + (c - u'0')));
                afterShad_ = lineStart_ = false;
                ++i_;
            } else if (IsTibetanBlock(c)) {
                put(s_.mid(i_, 1));
                ++i_;
            } else {
                keep(i_, 1);
                ++i_;
            }
        }
        return {std::move(out_), std::move(unread_), std::move(unreadAt_)};
    }

private:
    void put(QStringView text) {
        out_ += text;
        afterShad_ = lineStart_ = false;
    }

    void keep(qsizetype pos, qsizetype len) {
        const QStringView text = s_.mid(pos, len);
        if (!unread_.empty() && keptEnd_ == pos) {
            unread_.back().text += text;
        } else {
            unread_.push_back({pos, text.toString()});
            unreadAt_.push_back(out_.size());
        }
        out_ += text;
        keptEnd_ = pos + len;
        afterShad_ = lineStart_ = false;
    }

    void readSyllable() {
        qsizetype j = i_;
        while (j < s_.size() && IsSyllableChar(s_[j].unicode())) ++j;
        const QStringView syllable = s_.mid(i_, j - i_);
        const QString unicode = decoded(syllable);
        if (!unicode.isNull()) put(unicode);
        else keep(i_, j - i_);
        i_ = j;
    }

    // The Unicode of a syllable, null when it does not read; remembered, as texts
    // repeat their syllables.
    QString decoded(QStringView syllable) {
        const QString key = syllable.toString();
        const auto hit = cache_.constFind(key);
        if (hit != cache_.constEnd()) return *hit;
        if (cache_.size() > 100000) cache_.clear();  // bounds memory on text of endless variety
        QString unicode;
        const QString ewts = AcipSyllableToEwts(syllable);
        if (!ewts.isNull()) {
            EwtsDecoded d = EwtsToUnicode(ewts);
            if (d.unread.empty()) unicode = std::move(d.text);  // empty stays null: nothing read
        }
        cache_.insert(key, unicode);
        return unicode;
    }

    // [ ... ]: other text, copied without its brackets; \x gives x.
    void readBracket() {
        QString inner;
        for (qsizetype j = i_ + 1; j < s_.size(); ++j) {
            const char16_t c = s_[j].unicode();
            if (c == u'\\' && j + 1 < s_.size()) {
                inner += s_[++j];
            } else if (c == u']') {
                put(inner);
                i_ = j + 1;
                return;
            } else {
                inner += QChar(c);
            }
        }
        keep(i_, 1);
        ++i_;
    }

    QStringView s_;
    qsizetype i_ = 0;
    QString out_;
    std::vector<EwtsUnread> unread_;
    std::vector<qsizetype> unreadAt_;
    qsizetype keptEnd_ = -1;
    bool afterShad_ = false;
    bool lineStart_ = true;
    QHash<QString, QString> cache_;
};

// EWTS letters as ACIP writes them (the reverse of kConsonants; `a` is the letter A).
constexpr Unit kEwtsLetters[] = {
    {u"DZH", u"dzh"}, {u"KH", u"kh"}, {u"GH", u"gh"}, {u"NG", u"ng"}, {u"CH", u"ch"}, {u"NY", u"ny"},
    {u"TH", u"th"},   {u"DH", u"dh"}, {u"PH", u"ph"}, {u"BH", u"bh"}, {u"TS", u"tsh"}, {u"TZ", u"ts"},
    {u"DZ", u"dz"},   {u"ZH", u"zh"}, {u"SH", u"sh"}, {u"th", u"Th"}, {u"dH", u"Dh"}, {u"sh", u"Sh"},
    {u"K", u"k"},     {u"G", u"g"},   {u"C", u"c"},   {u"J", u"j"},   {u"T", u"t"},   {u"D", u"d"},
    {u"N", u"n"},     {u"P", u"p"},   {u"B", u"b"},   {u"M", u"m"},   {u"W", u"w"},   {u"Z", u"z"},
    {u"'", u"'"},     {u"Y", u"y"},   {u"R", u"r"},   {u"L", u"l"},   {u"S", u"s"},   {u"H", u"h"},
    {u"t", u"T"},     {u"d", u"D"},   {u"n", u"N"},
};
constexpr Unit kEwtsVowels[] = {
    {u"EE", u"ai"}, {u"OO", u"au"}, {u"i", u"-i"}, {u"'i", u"-I"}, {u"A", u"a"}, {u"'A", u"A"},
    {u"I", u"i"},   {u"'I", u"I"},  {u"U", u"u"},  {u"'U", u"U"},  {u"E", u"e"}, {u"'E", u"E"},
    {u"O", u"o"},   {u"'O", u"O"},
};

// One EWTS syllable (as UnicodeToEwts writes it) in ACIP; null when ACIP has no spelling.
QString SyllableToAcip(QStringView e) {
    QString out;
    bool open = false;
    qsizetype i = 0;
    while (i < e.size()) {
        const char16_t c = e[i].unicode();
        if (c == u'+') {
            out += u'+';
            ++i;
            continue;
        }
        if (c == u'.') {
            out += u'-';
            open = false;
            ++i;
            continue;
        }
        if (c == u'a' && (!open && i + 1 < e.size() && e[i + 1] == u'+')) {
            out += u'A';  // the letter a on top of a stack
            open = true;
            ++i;
            continue;
        }
        if (const Unit* v = MatchEwtsAt(kEwtsVowels, e, i)) {
            // A vowel with no letter before it stands on the letter A.
            if (!open && !out.endsWith(u'+')) out += u'A';
            out += QStringView(v->acip);
            open = false;
            i += QStringView(v->ewts).size();
            continue;
        }
        if (c == u'w' && open) {
            out += u'V';  // the wa-zur below the letter before it
            ++i;
            continue;
        }
        if (const Unit* l = MatchEwtsAt(kEwtsLetters, e, i)) {
            out += QStringView(l->acip);
            open = true;
            i += QStringView(l->ewts).size();
            continue;
        }
        if (c == u'M' || c == u'H' || c == u'?') {
            out += c == u'M' ? u'm' : c == u'H' ? u':' : u'\\';
            open = false;
            ++i;
            continue;
        }
        return {};
    }
    // The spelling must read back as the same Tibetan, or it is no spelling of it.
    const QString back = AcipSyllableToEwts(out);
    if (back.isNull()) return {};
    if (back != e && EwtsToUnicode(back).text != EwtsToUnicode(e).text) return {};
    return out;
}

bool IsEwtsSyllableChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'\'' || c == u'+' || c == u'.' ||
           c == u'-' || c == u'~' || c == u'^' || c == u'?' || c == u'`';
}

class AcipWriter {
public:
    explicit AcipWriter(QStringView ewts) : e_(ewts) {}

    AcipEncoded run() {
        const qsizetype n = e_.size();
        qsizetype i = 0;
        while (i < n) {
            const char16_t c = e_[i].unicode();
            if (c == u'[') {
                // Other text: copied with its brackets and escapes, which read the same.
                qsizetype j = i + 1;
                int depth = 1;
                while (j < n && depth > 0) {
                    if (e_[j] == u'\\') ++j;
                    else if (e_[j] == u'[') ++depth;
                    else if (e_[j] == u']') --depth;
                    ++j;
                }
                put(e_.mid(i, j - i));
                i = j;
            } else if (c == u'\\') {
                const int digits = i + 1 < n && e_[i + 1] == u'u' ? 4 : i + 1 < n && e_[i + 1] == u'U' ? 8 : 0;
                const qsizetype len = digits ? 2 + digits : 2;
                if (e_.mid(i, len) == u"\\u0F0D") {
                    // A shad after a shad: EWTS escapes it, ACIP writes one comma each.
                    out_ += u',';
                    afterShad_ = true;
                    lineStart_ = false;
                } else {
                    keepUnicode(e_.mid(i, std::min(len, n - i)));
                }
                i += len;
            } else if (c == u' ') {
                // The tsheg; after a shad or at a line's start a space would read as a space.
                if (afterShad_ || lineStart_) keepUnicode(e_.mid(i, 1));
                else put(u" ");
                ++i;
            } else if (c == u'_') {
                if (afterShad_ || lineStart_) {
                    out_ += u' ';
                } else {
                    put(u"[ ]");
                }
                ++i;
            } else if (c == u'/') {
                if (i + 1 < n && e_[i + 1] == u'/') {
                    keepUnicode(e_.mid(i, 2));
                    i += 2;
                } else {
                    out_ += u',';
                    afterShad_ = true;
                    lineStart_ = false;
                    ++i;
                }
            } else if (c == u'@' && i + 1 < n && e_[i + 1] == u'#') {
                put(u"*");
                i += 2;
            } else if (c >= u'0' && c <= u'9') {
                put(e_.mid(i, 1));
                ++i;
            } else if (c == u'\r' || c == u'\n') {
                out_ += QChar(c);
                afterShad_ = false;
                lineStart_ = true;
                ++i;
            } else if (c == u'\t') {
                out_ += QChar(c);
                ++i;
            } else if (c == u'&') {
                put(u"&");
                ++i;
            } else if (IsEwtsSyllableChar(c)) {
                qsizetype j = i;
                while (j < n && IsEwtsSyllableChar(e_[j].unicode())) ++j;
                const QStringView syllable = e_.mid(i, j - i);
                const QString acip = spelled(syllable);
                if (acip.isNull()) keepUnicode(syllable);
                else put(acip);
                i = j;
            } else {
                keepUnicode(e_.mid(i, 1));
                ++i;
            }
        }
        return {std::move(out_), std::move(kept_)};
    }

private:
    // The ACIP of an EWTS syllable, null when it has none; remembered.
    QString spelled(QStringView syllable) {
        const QString key = syllable.toString();
        const auto hit = cache_.constFind(key);
        if (hit != cache_.constEnd()) return *hit;
        if (cache_.size() > 100000) cache_.clear();
        const QString acip = SyllableToAcip(syllable);
        cache_.insert(key, acip);
        return acip;
    }

    void put(QStringView acip) {
        out_ += acip;
        afterShad_ = lineStart_ = false;
    }

    // EWTS that ACIP cannot write: its Unicode stays in the output.
    void keepUnicode(QStringView ewts) {
        const QString unicode = EwtsToUnicode(ewts).text;
        if (!kept_.empty() && kept_.back().position + kept_.back().text.size() == out_.size()) {
            kept_.back().text += unicode;
        } else {
            kept_.push_back({out_.size(), unicode});
        }
        out_ += unicode;
        afterShad_ = lineStart_ = false;
    }

    QStringView e_;
    QString out_;
    std::vector<AcipKept> kept_;
    bool afterShad_ = false;
    bool lineStart_ = true;
    QHash<QString, QString> cache_;
};

}  // namespace

EwtsDecoded AcipToUnicode(QStringView text) { return AcipReader(text).run(); }

AcipEncoded UnicodeToAcip(QStringView text) {
    const QString ewts = UnicodeToEwts(text);
    return AcipWriter(ewts).run();
}

}  // namespace varnel
