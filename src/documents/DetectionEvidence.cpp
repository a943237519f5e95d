#include "DetectionEvidence.h"

#include <QRegularExpression>
#include <QSet>

#include <vector>

#include "engine/Acip.h"
#include "engine/Ewts.h"
#include "text/MappingTable.h"
#include "text/TableResource.h"

namespace varnel {
namespace {

constexpr Encoding kLegacy[] = {Encoding::BZD, Encoding::TY, Encoding::FZ, Encoding::HG};
constexpr qsizetype kMinExplained = 8;

bool Counted(char16_t c) { return c > 0x20 && !QChar::isSpace(c) && c != 0x7F; }
bool IsTibetan(char16_t c) { return c >= 0x0F00 && c <= 0x0FFF; }
// Letters, vowels and subjoined letters: what a syllable is made of.
bool IsTibetanLetter(char16_t c) { return c >= 0x0F40 && c <= 0x0FBC && c != 0x0F85; }

// The forward legacy tables and the known syllables (the sort table's units), loaded
// once and kept: detection runs at every open and paste.
struct Knowledge {
    std::array<MappingTable, 4> legacy;
    QSet<QString> syllables;
    Knowledge() {
        for (int i = 0; i < 4; ++i)
            legacy[size_t(i)] = LoadMappingTable(EncodingCode(kLegacy[i]), TableDirection::Forward);
        for (const QString& line : TableLines(QStringLiteral("px"))) {
            const qsizetype tab = line.indexOf(u'\t');
            if (tab >= 0) syllables.insert(line.mid(tab + 1));
        }
    }
};

const Knowledge& Known() {
    static const Knowledge k;
    return k;
}

// How many characters of the window the table explains: those whose letters all fall
// in known syllables of the converted text, and those that become Tibetan marks only.
qsizetype ExplainedBy(const MappingTable& table, const QSet<QString>& syllables, QStringView w) {
    qsizetype explained = 0;
    QString syllable;
    std::vector<qsizetype> members;  // window positions whose letters are in `syllable`
    std::vector<char> good(size_t(w.size()), 0), bad(size_t(w.size()), 0);
    auto close = [&] {
        if (!syllable.isEmpty()) {
            auto& mark = syllables.contains(syllable) ? good : bad;
            for (qsizetype i : members) mark[size_t(i)] = 1;
        }
        syllable.clear();
        members.clear();
    };
    for (qsizetype i = 0; i < w.size(); ++i) {
        const QString v = table.value(QString(w[i]));
        if (v.isEmpty()) {
            close();
            continue;
        }
        bool letters = false, tibetan = false;
        for (QChar u : v) {
            if (IsTibetanLetter(u.unicode())) {
                syllable.append(u);
                if (members.empty() || members.back() != i) members.push_back(i);
                letters = true;
            } else {
                close();
                tibetan = tibetan || IsTibetan(u.unicode());
            }
        }
        if (!letters && tibetan) good[size_t(i)] = 1;
    }
    close();
    for (size_t i = 0; i < good.size(); ++i) explained += good[i] && !bad[i];
    return explained;
}

void AddTableEvidence(QStringView w, EncodingEvidence* e) {
    bool legacyCodes = false;  // the tables hold no ASCII keys
    for (QChar c : w) {
        if (!Counted(c.unicode())) continue;
        ++e->counted;
        if (IsTibetan(c.unicode())) ++e->byTable[size_t(EncodingIndex(Encoding::Himalaya))];
        legacyCodes = legacyCodes || c.unicode() >= 0x80;
    }
    if (!legacyCodes) return;
    const Knowledge& k = Known();
    for (int i = 0; i < 4; ++i)
        e->byTable[size_t(EncodingIndex(kLegacy[i]))] = ExplainedBy(k.legacy[size_t(i)], k.syllables, w);
}

}  // namespace

EncodingEvidence TextEvidence(QStringView text) {
    EncodingEvidence e;
    AddTableEvidence(text.left(kEvidenceWindow), &e);
    return e;
}

EncodingEvidence DocumentEvidence(const StyledText& document) {
    QString window;
    QHash<QString, qsizetype> familyFonts;
    std::array<qsizetype, kAllEncodingCount> byFont{};
    for (const RunView r : document.runs()) {
        if (window.size() >= kEvidenceWindow) break;
        const QStringView t = r.text.left(kEvidenceWindow - window.size());
        window.append(t);
        const std::optional<Encoding> rule = FontEncodingRule(r.format.font);
        if (!rule || *rule == Encoding::Himalaya) continue;  // Unicode Tibetan explains itself
        // A font family's text is mostly ASCII; a legacy font's ASCII is no evidence.
        const bool family = IsFontFamily(*rule);
        qsizetype n = 0;
        for (QChar c : t)
            if (Counted(c.unicode()) && (family || c.unicode() >= 0x80)) ++n;
        byFont[size_t(EncodingIndex(*rule))] += n;
        if (family) familyFonts[r.format.font] += n;
    }
    EncodingEvidence e;
    AddTableEvidence(window, &e);
    e.byFont = byFont;
    e.familyFonts = familyFonts;
    return e;
}

QString FamilyFont(const EncodingEvidence& e, Encoding family) {
    QString font;
    qsizetype most = 0;
    for (auto it = e.familyFonts.cbegin(); it != e.familyFonts.cend(); ++it) {
        if (FamilyFontRule(it.key()) != family) continue;
        if (it.value() > most || (it.value() == most && it.key() < font)) {
            most = it.value();
            font = it.key();
        }
    }
    return font;
}

bool TibetanExplainsLittle(QStringView text) {
    qsizetype counted = 0, tibetan = 0;
    for (QChar c : text.left(kEvidenceWindow)) {
        if (!Counted(c.unicode())) continue;
        ++counted;
        tibetan += IsTibetan(c.unicode());
    }
    return tibetan * 2 < counted;
}

std::optional<Encoding> DecideByEvidence(const EncodingEvidence& e) {
    auto best = [](const std::array<qsizetype, kAllEncodingCount>& counts) {
        int b = 0;
        for (int i = 1; i < kAllEncodingCount; ++i)
            if (counts[size_t(i)] > counts[size_t(b)]) b = i;
        return b;
    };
    const int t = best(e.byTable);
    if (e.byTable[size_t(t)] >= kMinExplained && e.byTable[size_t(t)] * 2 > e.counted) return EncodingByIndex(t);
    const int f = best(e.byFont);
    if (e.byFont[size_t(f)] > 0 && e.byFont[size_t(f)] * 2 > e.counted) return EncodingByIndex(f);
    return std::nullopt;
}

namespace {

// One Wylie syllable: [prefix [.]] [superscript] root [subscripts] vowel [marks]
// [suffix [second suffix]] [a particle joined with an apostrophe], or a syllable that
// starts with its vowel. Sanskrit capitals (T Th D Dh N Sh) count as roots.
const QRegularExpression& SyllablePattern() {
    static const QRegularExpression re(QStringLiteral(
        "^(?:(?:[gdbm']\\.?)?(?:[rls])?"
        "(?:tsh|dz|ts|kh|ng|ch|ny|th|ph|zh|sh|Th|Dh|Sh|[kgcjtdnpbmwzyrlsh'TDN])"
        "(?:w|y|r|l)?(?:w|y|r|l)?)?"
        "(?:ai|au|[aeiouAIU]|-i|-I)(?:~M|M|H|~m)?"
        "(?:ng|[gdnbm'rls])?(?:[sd])?(?:'[iuo]|'am|'ang)?$"));
    return re;
}

bool IsWylieSyllable(QStringView word) {
    if (word.contains(u'+')) {
        // A stack written out: what reads without a place left unread.
        for (QStringView part : word.split(u'+'))
            if (part.isEmpty()) return false;
        return EwtsToUnicode(word).unread.empty();
    }
    return SyllablePattern().match(word).hasMatch();
}

}  // namespace

bool ReadsAsEwts(QStringView text) {
    const QStringView window = text.left(kEvidenceWindow);
    qsizetype words = 0, syllables = 0, letters = 0, others = 0;
    qsizetype i = 0;
    while (i < window.size()) {
        const char16_t c = window[i].unicode();
        if (c >= 0x80) return false;  // ASCII only: no Tibetan, no other script
        const bool inWord = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'\'' || c == u'+' ||
                            c == u'.' || c == u'~' || c == u'-';
        if (!inWord) {
            if (c > u' ') ++others;  // shad, digits, brackets: counted against the words
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < window.size()) {
            const char16_t d = window[j].unicode();
            if (!((d >= u'a' && d <= u'z') || (d >= u'A' && d <= u'Z') || d == u'\'' || d == u'+' || d == u'.' ||
                  d == u'~' || d == u'-'))
                break;
            ++j;
        }
        const QStringView word = window.mid(i, j - i);
        ++words;
        letters += word.size();
        if (word.size() <= 12 && IsWylieSyllable(word)) ++syllables;
        i = j;
    }
    // Enough words, nearly all of them syllables, and words rather than other marks.
    return words >= 4 && syllables * 10 >= words * 9 && letters >= 2 * others;
}

bool ReadsAsAcip(QStringView text) {
    const QStringView window = text.left(kEvidenceWindow);
    const auto inWord = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'\'' || c == u'+' || c == u'-' ||
               c == u':' || c == u'\\';
    };
    qsizetype words = 0, syllables = 0, letters = 0, capitals = 0, others = 0;
    qsizetype i = 0;
    while (i < window.size()) {
        const char16_t c = window[i].unicode();
        if (c >= 0x80) return false;  // ASCII only
        if (c == u'@') {
            // A folio mark and its page number count for nothing.
            ++i;
            while (i < window.size() && (window[i].isLetterOrNumber())) ++i;
            continue;
        }
        if (!inWord(c)) {
            // The tsheg, shad and head mark are ACIP's own; other marks count against it.
            if (c > u' ' && c != u',' && c != u'*' && !(c >= u'0' && c <= u'9')) ++others;
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < window.size() && inWord(window[j].unicode())) ++j;
        const QStringView word = window.mid(i, j - i);
        ++words;
        letters += word.size();
        for (QChar ch : word) capitals += ch.isUpper();
        if (word.size() <= 14) {
            const QString ewts = AcipSyllableToEwts(word);
            if (!ewts.isNull() && EwtsToUnicode(ewts).unread.empty()) ++syllables;
        }
        i = j;
    }
    // Enough words, nearly all of them syllables, written in capitals, and words rather
    // than other marks.
    return words >= 4 && syllables * 10 >= words * 9 && capitals * 10 >= letters * 8 && letters >= 2 * others;
}

}  // namespace varnel
