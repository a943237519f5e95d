#include "Ewts.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <unordered_map>

#include "engine/TextMapping.h"

namespace varnel {
namespace {

// ----------------------------------------------------------------------------------
// Units

enum Letter : uint8_t {
    Ka, Kha, Ga, Nga, Ca, Cha, Ja, Nya, Ta, Tha, Da, Na, Pa, Pha, Ba, Ma, Tsa, Tsha, Dza, Wa,
    Zha, Za, Achung, Ya, Ra, La, Sha, Sa, Ha, LetterA,
    Tta, Ttha, Dda, Nna, Ssa, FixedRa, FixedWa, FixedYa,  // Sanskrit letters and fixed forms
    Gha, Dha, Bha, Dzha, Ddha, Fa, Va,                     // a letter with subjoined ha or tsa-phru
    kLetterCount
};

struct LetterUnit {
    const char16_t* ewts;
    char16_t full;   // head form
    char16_t sub;    // subjoined form
    char16_t extra;  // written after either form: the subjoined ha of an aspirate, tsa-phru
};

constexpr LetterUnit kLetters[kLetterCount] = {
    {u"k", 0x0F40, 0x0F90, 0},   {u"kh", 0x0F41, 0x0F91, 0},  {u"g", 0x0F42, 0x0F92, 0},
    {u"ng", 0x0F44, 0x0F94, 0},  {u"c", 0x0F45, 0x0F95, 0},   {u"ch", 0x0F46, 0x0F96, 0},
    {u"j", 0x0F47, 0x0F97, 0},   {u"ny", 0x0F49, 0x0F99, 0},  {u"t", 0x0F4F, 0x0F9F, 0},
    {u"th", 0x0F50, 0x0FA0, 0},  {u"d", 0x0F51, 0x0FA1, 0},   {u"n", 0x0F53, 0x0FA3, 0},
    {u"p", 0x0F54, 0x0FA4, 0},   {u"ph", 0x0F55, 0x0FA5, 0},  {u"b", 0x0F56, 0x0FA6, 0},
    {u"m", 0x0F58, 0x0FA8, 0},   {u"ts", 0x0F59, 0x0FA9, 0},  {u"tsh", 0x0F5A, 0x0FAA, 0},
    {u"dz", 0x0F5B, 0x0FAB, 0},  {u"w", 0x0F5D, 0x0FAD, 0},   {u"zh", 0x0F5E, 0x0FAE, 0},
    {u"z", 0x0F5F, 0x0FAF, 0},   {u"'", 0x0F60, 0x0FB0, 0},   {u"y", 0x0F61, 0x0FB1, 0},
    {u"r", 0x0F62, 0x0FB2, 0},   {u"l", 0x0F63, 0x0FB3, 0},   {u"sh", 0x0F64, 0x0FB4, 0},
    {u"s", 0x0F66, 0x0FB6, 0},   {u"h", 0x0F67, 0x0FB7, 0},   {u"a", 0x0F68, 0x0FB8, 0},
    {u"T", 0x0F4A, 0x0F9A, 0},   {u"Th", 0x0F4B, 0x0F9B, 0},  {u"D", 0x0F4C, 0x0F9C, 0},
    {u"N", 0x0F4E, 0x0F9E, 0},   {u"Sh", 0x0F65, 0x0FB5, 0},  {u"R", 0x0F6A, 0x0FBC, 0},
    {u"W", 0x0F5D, 0x0FBA, 0},   {u"Y", 0x0F61, 0x0FBB, 0},
    {u"gh", 0x0F42, 0x0F92, 0x0FB7}, {u"dh", 0x0F51, 0x0FA1, 0x0FB7}, {u"bh", 0x0F56, 0x0FA6, 0x0FB7},
    {u"dzh", 0x0F5B, 0x0FAB, 0x0FB7}, {u"Dh", 0x0F4C, 0x0F9C, 0x0FB7},
    {u"f", 0x0F55, 0x0FA5, 0x0F39}, {u"v", 0x0F56, 0x0FA6, 0x0F39},
};

inline QStringView LetterText(int l) { return QStringView(kLetters[l].ewts); }

inline bool At(const char16_t* p, const char16_t* e, int k, char16_t c) { return e - p > k && p[k] == c; }

// The consonant unit at p (longest match), its length in *len; -1 when none. The letter
// a is not matched here: whether it is a letter or the vowel depends on what surrounds it.
int MatchConsonant(const char16_t* p, const char16_t* e, int* len) {
    *len = 1;
    auto two = [&](int l) { *len = 2; return l; };
    auto three = [&](int l) { *len = 3; return l; };
    switch (p[0]) {
    case u'k': return At(p, e, 1, u'h') ? two(Kha) : Ka;
    case u'g': return At(p, e, 1, u'h') ? two(Gha) : Ga;
    case u'n': return At(p, e, 1, u'g') ? two(Nga) : At(p, e, 1, u'y') ? two(Nya) : Na;
    case u'c': return At(p, e, 1, u'h') ? two(Cha) : Ca;
    case u'j': return Ja;
    case u't':
        if (At(p, e, 1, u's')) return At(p, e, 2, u'h') ? three(Tsha) : two(Tsa);
        return At(p, e, 1, u'h') ? two(Tha) : Ta;
    case u'd':
        if (At(p, e, 1, u'z')) return At(p, e, 2, u'h') ? three(Dzha) : two(Dza);
        return At(p, e, 1, u'h') ? two(Dha) : Da;
    case u'p': return At(p, e, 1, u'h') ? two(Pha) : Pa;
    case u'b': return At(p, e, 1, u'h') ? two(Bha) : Ba;
    case u'm': return Ma;
    case u'w': return Wa;
    case u'z': return At(p, e, 1, u'h') ? two(Zha) : Za;
    case u'\'': return Achung;
    case u'y': return Ya;
    case u'r': return Ra;
    case u'l': return La;
    case u's': return At(p, e, 1, u'h') ? two(Sha) : Sa;
    case u'h': return Ha;
    case u'T': return At(p, e, 1, u'h') ? two(Ttha) : Tta;
    case u'D': return At(p, e, 1, u'h') ? two(Ddha) : Dda;
    case u'N': return Nna;
    case u'S': return At(p, e, 1, u'h') ? two(Ssa) : -1;
    case u'R': return FixedRa;
    case u'W': return FixedWa;
    case u'Y': return FixedYa;
    case u'f': return Fa;
    case u'v': return Va;
    case u'-':  // the retroflex series also spelled -t -th -d -n -sh
        if (At(p, e, 1, u't')) return At(p, e, 2, u'h') ? three(Ttha) : two(Tta);
        if (At(p, e, 1, u'd')) return two(Dda);
        if (At(p, e, 1, u'n')) return two(Nna);
        if (At(p, e, 1, u's') && At(p, e, 2, u'h')) return three(Ssa);
        return -1;
    default: return -1;
    }
}

enum Vowel : uint8_t { VA, VAA, VI, VII, VU, VUU, VE, VEE, VAI, VO, VOO, VAU, VRI, VRII, kVowelCount };

struct VowelUnit {
    const char16_t* ewts;
    char16_t first, second;  // 0 when absent
};

constexpr VowelUnit kVowels[kVowelCount] = {
    {u"a", 0, 0},           {u"A", 0x0F71, 0},      {u"i", 0x0F72, 0},      {u"I", 0x0F71, 0x0F72},
    {u"u", 0x0F74, 0},      {u"U", 0x0F71, 0x0F74}, {u"e", 0x0F7A, 0},      {u"E", 0x0F71, 0x0F7A},
    {u"ai", 0x0F7B, 0},     {u"o", 0x0F7C, 0},      {u"O", 0x0F71, 0x0F7C}, {u"au", 0x0F7D, 0},
    {u"-i", 0x0F80, 0},     {u"-I", 0x0F71, 0x0F80},
};

int MatchVowel(const char16_t* p, const char16_t* e, int* len) {
    *len = 1;
    switch (p[0]) {
    case u'a':
        if (At(p, e, 1, u'i')) return *len = 2, VAI;
        if (At(p, e, 1, u'u')) return *len = 2, VAU;
        return VA;
    case u'A': return VAA;
    case u'i': return VI;
    case u'I': return VII;
    case u'u': return VU;
    case u'U': return VUU;
    case u'e': return VE;
    case u'E': return VEE;
    case u'o': return VO;
    case u'O': return VOO;
    case u'-':
        if (At(p, e, 1, u'i')) return *len = 2, VRI;
        if (At(p, e, 1, u'I')) return *len = 2, VRII;
        return -1;
    default: return -1;
    }
}

// Marks written after the vowel: their code point, 0 when none.
char16_t MatchMark(const char16_t* p, const char16_t* e, int* len) {
    *len = 1;
    switch (p[0]) {
    case u'M': return 0x0F7E;
    case u'H': return 0x0F7F;
    case u'?': return 0x0F84;
    case u'^': return 0x0F39;
    case u'X': return 0x0F37;
    case u'~':
        if (At(p, e, 1, u'M')) {
            if (At(p, e, 2, u'`')) return *len = 3, char16_t(0x0F82);
            return *len = 2, char16_t(0x0F83);
        }
        if (At(p, e, 1, u'X')) return *len = 2, char16_t(0x0F35);
        return 0;
    default: return 0;
    }
}

struct MarkUnit {
    char16_t code;
    const char16_t* ewts;
};
constexpr MarkUnit kMarks[] = {
    {0x0F7E, u"M"}, {0x0F82, u"~M`"}, {0x0F83, u"~M"}, {0x0F7F, u"H"},
    {0x0F84, u"?"}, {0x0F39, u"^"},   {0x0F37, u"X"},  {0x0F35, u"~X"},
};

// Single-character units outside syllables. '/' (shad, or nyis-shad when doubled) is
// read apart. Line breaks and tabs are copied.
char16_t Punctuation(char16_t c) {
    switch (c) {
    case u' ': return 0x0F0B;
    case u'*': return 0x0F0C;
    case u'_': return 0x0020;
    case u';': return 0x0F0F;
    case u'|': return 0x0F11;
    case u'!': return 0x0F08;
    case u':': return 0x0F14;
    case u'=': return 0x0F34;
    case u'@': return 0x0F04;
    case u'#': return 0x0F05;
    case u'$': return 0x0F06;
    case u'%': return 0x0F07;
    case u'<': return 0x0F3A;
    case u'>': return 0x0F3B;
    case u'(': return 0x0F3C;
    case u')': return 0x0F3D;
    case u'&': return 0x0F85;
    case u'\r': case u'\n': case u'\t': return c;
    default: return c >= u'0' && c <= u'9' ? char16_t(0x0F20 + (c - u'0')) : 0;
    }
}

// The EWTS of a Tibetan character written outside a stack; null when it has none.
const char16_t* PunctuationEwts(char16_t c) {
    static const std::array<const char16_t*, 256> table = [] {
        std::array<const char16_t*, 256> t{};
        static const char16_t digits[10][2] = {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"};
        for (int d = 0; d < 10; ++d) t[0x20 + d] = digits[d];
        const std::pair<int, const char16_t*> units[] = {
            {0x04, u"@"}, {0x05, u"#"}, {0x06, u"$"}, {0x07, u"%"}, {0x08, u"!"}, {0x0B, u" "},
            {0x0C, u"*"}, {0x0D, u"/"}, {0x0E, u"//"}, {0x0F, u";"}, {0x11, u"|"}, {0x14, u":"},
            {0x34, u"="}, {0x3A, u"<"}, {0x3B, u">"}, {0x3C, u"("}, {0x3D, u")"}, {0x85, u"&"},
        };
        for (const auto& [k, s] : units) t[size_t(k)] = s;
        return t;
    }();
    const unsigned k = unsigned(c) - 0x0F00u;
    return k < 256u ? table[k] : nullptr;
}

// ----------------------------------------------------------------------------------
// Spelling: which letter combinations form one stack without `+`, and which prefix
// may stand before which root.

using StackKey = uint32_t;

StackKey KeyOf(const uint8_t* letters, int n) {
    StackKey k = 0;
    for (int i = 0; i < n; ++i) k = k * 64 + letters[i] + 1;
    return k;
}

class Spelling {
public:
    Spelling() {
        Add(native_, Ra, u"k g ng j ny t d n b m ts dz k+y g+y m+y g+w ts+w b+w", -1);
        Add(native_, La, u"k g ng c j t d p b h", -1);
        Add(native_, Sa, u"k g ng ny t d n p b m ts k+y g+y p+y b+y m+y k+r g+r p+r b+r m+r n+r", -1);
        Add(native_, -1, u"k kh g p ph b m r+k r+g r+m s+k s+g s+p s+b s+m", Ya);
        Add(native_, -1, u"k kh g t th d n p ph b m sh s h dz s+k s+g s+p s+b s+m s+n", Ra);
        Add(native_, -1, u"k g b r s z", La);
        Add(native_, -1, u"k kh g c ny t d ts tsh zh z r l sh s h g+r d+r ph+y r+g r+ts", Wa);
        std::sort(native_.begin(), native_.end());

        Add(prefixed_, Ga, u"c ny t d n ts zh z y sh s", -1);
        Add(prefixed_, Da, u"k g ng p b m k+y g+y p+y b+y m+y k+r g+r p+r b+r", -1);
        Add(prefixed_, Ba, u"k g c t d ts zh z sh s k+y g+y k+r g+r k+l z+l r+l s+l "
                           u"r+k r+g r+ng r+j r+ny r+t r+d r+n r+ts r+dz l+t "
                           u"s+k s+g s+ng s+ny s+t s+d s+n s+ts r+k+y r+g+y s+k+y s+g+y s+k+r s+g+r", -1);
        Add(prefixed_, Ma, u"kh g ng ch j ny th d n tsh dz kh+y g+y kh+r g+r", -1);
        Add(prefixed_, Achung, u"kh g ch j th d ph b tsh dz kh+y g+y ph+y b+y kh+r g+r d+r ph+r b+r", -1);
        std::sort(prefixed_.begin(), prefixed_.end());
    }

    // One letter is always a stack; two or three form one without `+` when Tibetan
    // spelling allows the combination.
    bool native(const uint8_t* letters, int n) const {
        if (n == 1) return true;
        return n <= 3 && std::binary_search(native_.begin(), native_.end(), KeyOf(letters, n));
    }
    bool prefixFits(uint8_t prefix, const uint8_t* root, int n) const {
        if (n > 3) return false;
        uint8_t all[4] = {prefix};
        std::copy(root, root + n, all + 1);
        return std::binary_search(prefixed_.begin(), prefixed_.end(), KeyOf(all, n + 1));
    }

private:
    // Adds each combination of `list` ("k g+y ..."), with the letter `before` in front
    // of it and `after` behind it where they are not -1.
    static void Add(std::vector<StackKey>& to, int before, const char16_t* list, int after) {
        for (const QStringView item : QStringView(list).split(u' ', Qt::SkipEmptyParts)) {
            std::vector<uint8_t> letters;
            if (before >= 0) letters.push_back(uint8_t(before));
            for (const QStringView part : item.split(u'+')) {
                int len = 0;
                letters.push_back(uint8_t(MatchConsonant(part.utf16(), part.utf16() + part.size(), &len)));
            }
            if (after >= 0) letters.push_back(uint8_t(after));
            to.push_back(KeyOf(letters.data(), int(letters.size())));
        }
    }

    std::vector<StackKey> native_, prefixed_;
};

const Spelling& Rules() {
    static const Spelling rules;
    return rules;
}

// ----------------------------------------------------------------------------------
// EWTS -> Unicode

class Reader {
public:
    explicit Reader(QStringView in) : s_(in.utf16()), n_(in.size()) { out_.reserve(n_ + n_ / 4); }

    EwtsDecoded run() {
        while (i_ < n_) {
            if (readSyllable()) continue;
            const char16_t c = s_[i_];
            if (c == u'\\') {
                i_ = readEscape(i_);
            } else if (c == u'[') {
                readBracket();
            } else if (c == u'/') {
                const bool twice = i_ + 1 < n_ && s_[i_ + 1] == u'/';
                out_ += QChar(twice ? 0x0F0E : 0x0F0D);
                i_ += twice ? 2 : 1;
            } else if (const char16_t t = Punctuation(c)) {
                out_ += QChar(t);
                ++i_;
            } else {
                keep(i_, 1);
                ++i_;
            }
        }
        return {std::move(out_), std::move(unread_), std::move(unreadAt_)};
    }

private:
    struct Cons {
        uint8_t letter;
        bool joined;  // `+` before it
        bool dot;     // `.` before it
    };

    // Copies input it could not read and notes the place; adjacent places form one.
    void keep(qsizetype pos, qsizetype len) {
        const QStringView text(s_ + pos, len);
        if (!unread_.empty() && keptEnd_ == pos) {
            unread_.back().text += text;
        } else {
            unread_.push_back({pos, text.toString()});
            unreadAt_.push_back(out_.size());
        }
        out_ += text;
        keptEnd_ = pos + len;
    }

    bool consonantAt(qsizetype i) const {
        int len = 0;
        return i < n_ && (s_[i] == u'a' || MatchConsonant(s_ + i, s_ + n_, &len) >= 0);
    }
    bool vowelAt(qsizetype i) const {
        int len = 0;
        return i < n_ && MatchVowel(s_ + i, s_ + n_, &len) >= 0;
    }
    bool markAt(qsizetype i) const {
        int len = 0;
        return i < n_ && MatchMark(s_ + i, s_ + n_, &len) != 0;
    }

    // One syllable: letters, `+`, `.`, vowels and marks up to the first other character.
    // False when nothing at i_ belongs to a syllable.
    bool readSyllable() {
        const qsizetype start = i_;
        pend_.clear();
        seenVowel_ = dot_ = join_ = chain_ = attach_ = attached_ = false;
        enum { None, Consonant, VowelSign, Mark } last = None;
        const char16_t* const e = s_ + n_;
        while (i_ < n_) {
            const char16_t* p = s_ + i_;
            int len = 0;
            if (*p == u'+') {
                // `+` stacks what follows on what precedes: a letter below a letter, a
                // vowel sign or mark on the stack, a letter below a stack that already
                // has a vowel or mark ("'a+r-i", "ph^+be").
                const bool consonant = consonantAt(i_ + 1);
                const bool sign = vowelAt(i_ + 1) || markAt(i_ + 1);
                if (last == Consonant && consonant) {
                    join_ = true;
                } else if (last == Consonant && sign) {
                    // The sign stands on the stack as it would without `+`.
                } else if ((last == VowelSign || last == Mark) && vowelAt(i_ + 1)) {
                    chain_ = true;
                } else if ((last == VowelSign || last == Mark) && consonant) {
                    attach_ = true;
                } else if ((last == VowelSign || last == Mark) && sign) {
                } else {
                    break;  // stray: left for the caller to keep
                }
                last = None;
                ++i_;
                continue;
            }
            if (*p == u'.') {
                dot_ = true;
                last = None;
                ++i_;
                continue;
            }
            // The letter a below a `+` ("k+a"), or on top of a stack ("a+ya").
            if (*p == u'a' && !chain_ &&
                (join_ || attach_ || ((pend_.empty() || dot_) && !attached_ && At(p, e, 1, u'+') && consonantAt(i_ + 2)))) {
                push(LetterA, 1);
                last = Consonant;
                continue;
            }
            if (!join_) {
                const int v = MatchVowel(p, e, &len);
                if (v >= 0) {
                    // Letters stacked below a stack that had a sign already carry the vowel.
                    if (!chain_ && !(attached_ && pend_.empty())) closeStack(true);
                    chain_ = attached_ = false;
                    if (kVowels[v].first) out_ += QChar(kVowels[v].first);
                    if (kVowels[v].second) out_ += QChar(kVowels[v].second);
                    seenVowel_ = true;
                    last = VowelSign;
                    i_ += len;
                    continue;
                }
            }
            const int l = MatchConsonant(p, e, &len);
            if (l >= 0) {
                push(l, len);
                last = Consonant;
                continue;
            }
            if (const char16_t m = MatchMark(p, e, &len)) {
                if (!pend_.empty()) closeStack(false);
                dot_ = attached_ = false;
                out_ += QChar(m);
                seenVowel_ = true;
                last = Mark;
                i_ += len;
                continue;
            }
            break;
        }
        // Letters after the last vowel are suffixes; a syllable without any vowel is
        // one stack with its prefixes, as if its `a` were written.
        if (!pend_.empty()) {
            if (seenVowel_ || dot_)
                emitLetters(0, pend_.size());
            else
                closeStack(false);
        }
        pend_.clear();
        return i_ > start;
    }

    void push(int letter, int len) {
        if (attach_ || (attached_ && join_)) {
            // Below a stack that was closed by its vowel or mark: written at once.
            emit(uint8_t(letter), true);
            attach_ = join_ = dot_ = false;
            attached_ = true;
            i_ += len;
            return;
        }
        attached_ = false;
        pend_.push_back({uint8_t(letter), join_, dot_});
        join_ = dot_ = false;
        i_ += len;
    }

    // The pending letters become the stack that carries a vowel or mark, and the
    // prefixes or suffixes before it. `forVowel`: a vowel follows, which stands on the
    // letter a when no letter is left for it.
    void closeStack(bool forVowel) {
        const size_t n = pend_.size();
        if (dot_ || n == 0) {
            // "g.a", "ka.i": the vowel stands on the letter a.
            emitLetters(0, n);
            if (forVowel) out_ += QChar(0x0F68);
            pend_.clear();
            dot_ = false;
            return;
        }
        // The letters after the last `.` make the stack; those before stay apart. After
        // a vowel of the same syllable, all of them form one stack, as in Sanskrit
        // ("padma", "sarba").
        size_t group = n - 1;
        while (group > 0 && !pend_[group].dot) --group;
        size_t stack = group;
        if (!seenVowel_) {
            // At the start of a syllable the stack is the longest combination that
            // Tibetan spelling allows ending here, and at least the letters joined to
            // it with `+`; what is left before it are prefixes.
            size_t plus = n - 1;
            while (plus > group && pend_[plus].joined) --plus;
            size_t native = n - 1;
            uint8_t letters[3];
            for (size_t k = std::max(group, n >= 3 ? n - 3 : 0); k + 1 < n; ++k) {
                const int len = int(n - k);
                for (int j = 0; j < len; ++j) letters[j] = pend_[k + size_t(j)].letter;
                if (Rules().native(letters, len)) {
                    native = k;
                    break;
                }
            }
            stack = std::min(plus, native);
            // A superscript r, l or s is never a prefix: one that heads the stack's top
            // letter in a native pair belongs to the stack ("rk+w" is r over k over w).
            while (stack > group) {
                const uint8_t top[2] = {pend_[stack - 1].letter, pend_[stack].letter};
                if ((top[0] != Ra && top[0] != La && top[0] != Sa) || !Rules().native(top, 2)) break;
                --stack;
            }
        }
        emitLetters(0, stack);
        for (size_t k = stack; k < n; ++k) emit(pend_[k].letter, k > stack);
        pend_.clear();
    }

    void emit(uint8_t l, bool subjoined) {
        out_ += QChar(subjoined ? kLetters[l].sub : kLetters[l].full);
        if (const char16_t x = kLetters[l].extra) out_ += QChar(x);
    }

    // Letters standing apart (prefixes, suffixes); letters joined with `+` still stack.
    void emitLetters(size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) emit(pend_[k].letter, k > from && pend_[k].joined);
    }

    static int Hex(char16_t c) {
        if (c >= u'0' && c <= u'9') return c - u'0';
        if (c >= u'a' && c <= u'f') return c - u'a' + 10;
        if (c >= u'A' && c <= u'F') return c - u'A' + 10;
        return -1;
    }

    // \uXXXX, \UXXXXXXXX or \x at i; returns the position after it.
    qsizetype readEscape(qsizetype i) {
        if (i + 1 >= n_) {
            keep(i, 1);
            return i + 1;
        }
        const char16_t c = s_[i + 1];
        if (c == u'u' || c == u'U') {
            const int want = c == u'u' ? 4 : 8;
            int have = 0;
            char32_t value = 0;
            while (have < want && i + 2 + have < n_ && Hex(s_[i + 2 + have]) >= 0)
                value = value * 16 + char32_t(Hex(s_[i + 2 + have++]));
            if (have == want && value <= 0x10FFFF) {
                if (QChar::requiresSurrogates(value)) {
                    out_ += QChar(QChar::highSurrogate(value));
                    out_ += QChar(QChar::lowSurrogate(value));
                } else {
                    out_ += QChar(char16_t(value));
                }
            } else {
                keep(i, 2 + have);
            }
            return i + 2 + have;
        }
        // Any other character is taken as it is (a surrogate pair whole).
        const bool pair = QChar::isHighSurrogate(c) && i + 2 < n_ && QChar::isLowSurrogate(s_[i + 2]);
        out_ += QStringView(s_ + i + 1, pair ? 2 : 1);
        return i + (pair ? 3 : 2);
    }

    // [ ... ]: copied as it is, inner brackets included; escapes still apply.
    void readBracket() {
        const qsizetype close = closingBracket(i_);
        if (close < 0) {
            keep(i_, 1);
            ++i_;
            return;
        }
        qsizetype j = i_ + 1;
        while (j < close) {
            if (s_[j] == u'\\') {
                j = readEscape(j);
            } else {
                out_ += QChar(s_[j]);
                ++j;
            }
        }
        i_ = close + 1;
    }

    // The `]` that closes the `[` at pos, or -1. The pairs are found once, in one pass
    // (escaped characters skipped), so that unmatched brackets cost no rescans.
    qsizetype closingBracket(qsizetype pos) {
        if (!bracketsFound_) {
            bracketsFound_ = true;
            std::vector<qsizetype> open;
            for (qsizetype j = pos; j < n_; ++j) {
                if (s_[j] == u'\\') {
                    ++j;
                } else if (s_[j] == u'[') {
                    open.push_back(j);
                } else if (s_[j] == u']' && !open.empty()) {
                    brackets_.emplace_back(open.back(), j);
                    open.pop_back();
                }
            }
            std::sort(brackets_.begin(), brackets_.end());
        }
        while (nextBracket_ < brackets_.size() && brackets_[nextBracket_].first < pos) ++nextBracket_;
        if (nextBracket_ < brackets_.size() && brackets_[nextBracket_].first == pos)
            return brackets_[nextBracket_].second;
        return -1;
    }

    const char16_t* s_;
    qsizetype n_;
    qsizetype i_ = 0;
    QString out_;
    std::vector<EwtsUnread> unread_;
    std::vector<qsizetype> unreadAt_;
    qsizetype keptEnd_ = -1;

    std::vector<Cons> pend_;  // letters since the last vowel or mark
    bool seenVowel_ = false;  // the syllable has had a vowel or mark
    bool dot_ = false;        // a `.` since the last letter
    bool join_ = false;       // a `+` after a letter: the next letter stacks below it
    bool chain_ = false;      // a `+` after a vowel: the next vowel joins the same stack
    bool attach_ = false;     // a `+` after a vowel or mark: the next letter goes below the stack
    bool attached_ = false;   // the last letter went below a stack that had a vowel or mark

    bool bracketsFound_ = false;
    std::vector<std::pair<qsizetype, qsizetype>> brackets_;
    size_t nextBracket_ = 0;
};

// ----------------------------------------------------------------------------------
// Unicode -> EWTS

inline bool IsTibetan(char16_t c) { return c >= 0x0F00 && c <= 0x0FFF; }
inline bool IsBase(char16_t c) { return c >= 0x0F40 && c <= 0x0F6C; }
// Characters that attach to the letter before them.
inline bool IsStackPart(char16_t c) {
    return (c >= 0x0F71 && c <= 0x0F84) || c == 0x0F86 || c == 0x0F87 || (c >= 0x0F8D && c <= 0x0FBC) ||
           c == 0x0F35 || c == 0x0F37 || c == 0x0F39 || c == 0x0F18 || c == 0x0F19 || c == 0x0F3E ||
           c == 0x0F3F || c == 0x0FC6;
}

struct LetterMaps {
    std::array<int8_t, 0x80> full{};  // U+0F40.. -> letter, -1 for none
    std::array<int8_t, 0x80> sub{};   // U+0F90..
    LetterMaps() {
        full.fill(-1);
        sub.fill(-1);
        for (int l = 0; l <= FixedYa; ++l) {
            if (l != FixedWa && l != FixedYa) full[size_t(kLetters[l].full - 0x0F40)] = int8_t(l);
            sub[size_t(kLetters[l].sub - 0x0F90)] = int8_t(l);
        }
    }
};

const LetterMaps& Maps() {
    static const LetterMaps maps;
    return maps;
}

uint8_t CombiningClass(char16_t c) {
    static const std::array<uint8_t, 256> tibetan = [] {
        std::array<uint8_t, 256> t{};
        for (int i = 0; i < 256; ++i) t[size_t(i)] = uint8_t(QChar::combiningClass(char32_t(0x0F00 + i)));
        return t;
    }();
    return IsTibetan(c) ? tibetan[c - 0x0F00] : uint8_t(QChar::combiningClass(char32_t(c)));
}

// Canonical reordering of combining marks (the text holds no precomposed letters).
void CanonicalOrder(QString& s) {
    QChar* d = s.data();
    const qsizetype n = s.size();
    for (qsizetype i = 1; i < n; ++i) {
        const uint8_t cc = CombiningClass(d[i].unicode());
        if (cc == 0) continue;
        for (qsizetype j = i; j > 0 && CombiningClass(d[j - 1].unicode()) > cc; --j) std::swap(d[j - 1], d[j]);
    }
}

void AppendEscape(QString& out, char16_t c) {
    static const char16_t digits[] = u"0123456789ABCDEF";
    out += u"\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += QChar(digits[(c >> shift) & 0xF]);
}

// One stack of a syllable as Unicode holds it: letters top to bottom, vowel signs, marks.
struct Stack {
    static constexpr int kMax = 8;
    uint8_t letters[kMax];
    int count = 0;
    char16_t vowels[kMax];
    int vowelCount = 0;
    char16_t marks[kMax];
    int markCount = 0;
    bool writable = true;  // every code point has a unit (letters first, then vowels and marks)
    bool virama = false;
    QStringView source;

    bool hasVowel() const { return vowelCount > 0; }
    bool single(uint8_t l) const { return count == 1 && letters[0] == l; }
    bool bareConsonant() const { return count == 1 && vowelCount == 0 && markCount == 0 && letters[0] != LetterA; }
};

Stack ReadStack(QStringView src) {
    Stack st;
    st.source = src;
    const LetterMaps& maps = Maps();
    const int top = src[0].unicode() - 0x0F40;
    if (top < 0 || top >= 0x80 || maps.full[size_t(top)] < 0) {
        st.writable = false;
        return st;
    }
    st.letters[st.count++] = uint8_t(maps.full[size_t(top)]);
    qsizetype i = 1;
    for (; i < src.size(); ++i) {
        const char16_t c = src[i].unicode();
        if (c < 0x0F90 || c > 0x0FBC) break;
        const int l = maps.sub[size_t(c - 0x0F90)];
        if (l < 0 || st.count == Stack::kMax) {
            st.writable = false;
            return st;
        }
        uint8_t& last = st.letters[st.count - 1];
        // A letter with subjoined ha is the one unit of the voiced aspirate.
        if (l == Ha && (last == Ga || last == Da || last == Ba || last == Dza || last == Dda))
            last = last == Ga ? Gha : last == Da ? Dha : last == Ba ? Bha : last == Dza ? Dzha : Ddha;
        else
            st.letters[st.count++] = uint8_t(l);
    }
    for (; i < src.size(); ++i) {
        const char16_t c = src[i].unicode();
        const bool vowel = c == 0x0F71 || c == 0x0F72 || c == 0x0F74 || (c >= 0x0F7A && c <= 0x0F7D) || c == 0x0F80;
        const bool mark =
            std::any_of(std::begin(kMarks), std::end(kMarks), [c](const MarkUnit& m) { return m.code == c; });
        if (vowel && st.vowelCount < Stack::kMax) {
            st.vowels[st.vowelCount++] = c;
        } else if (mark && st.markCount < Stack::kMax) {
            st.marks[st.markCount++] = c;
            st.virama = st.virama || c == 0x0F84;
        } else {
            st.writable = false;
            return st;
        }
    }
    return st;
}

QStringView VowelUnitText(char16_t c, bool withAchung) {
    for (const VowelUnit& u : kVowels) {
        if (withAchung ? (u.first == 0x0F71 && u.second == c) : (u.first == c && !u.second)) return u.ewts;
    }
    return {};
}

// Each a-chung joins a vowel that has a long form; the signs below the letter are
// written first, those above in their order, joined with `+`.
QString VowelText(const Stack& st) {
    int achung = 0;
    for (int i = 0; i < st.vowelCount; ++i) achung += st.vowels[i] == 0x0F71;
    QString below, above;
    const auto add = [](QString& s, QStringView unit) {
        if (!s.isEmpty()) s += u'+';
        s += unit;
    };
    for (int i = 0; i < st.vowelCount; ++i) {
        const char16_t c = st.vowels[i];
        if (c == 0x0F71) continue;
        QStringView unit = achung > 0 ? VowelUnitText(c, true) : QStringView();
        if (unit.isEmpty())
            unit = VowelUnitText(c, false);
        else
            --achung;
        add(c == 0x0F74 ? below : above, unit);
    }
    for (; achung > 0; --achung) add(below, u"A");
    if (!below.isEmpty() && !above.isEmpty()) below += u'+';
    return below + above;
}

QString MarkText(const Stack& st) {
    QString s;
    for (int i = 0; i < st.markCount; ++i)
        for (const MarkUnit& m : kMarks)
            if (m.code == st.marks[i]) s += QStringView(m.ewts);
    return s;
}

// Would `prev` written bare, then `next`, read as one longer unit ("n"+"ga" as "nga")?
bool Merges(QStringView prev, QStringView next) {
    char16_t buf[8];
    const qsizetype a = prev.size(), b = std::min<qsizetype>(next.size(), 8 - a);
    std::copy(prev.utf16(), prev.utf16() + a, buf);
    std::copy(next.utf16(), next.utf16() + b, buf + a);
    int len = 0;
    MatchConsonant(buf, buf + a + b, &len);
    return len > a;
}

class Writer {
public:
    static constexpr qsizetype kLongSyllable = 256;  // code units

    QString out;

    void syllable(QStringView s) {
        if (s.size() > kLongSyllable) {
            // No real syllable is this long: each stack is written out on its own,
            // which keeps the work and memory proportional to the text.
            bool first = true;
            ForEachStack(s, [&](QStringView src) {
                out += Piece(ReadStack(src), !first, true);
                first = false;
            });
            return;
        }
        const auto hit = cache_.find(s);
        if (hit != cache_.end()) {
            out += hit->second;
            return;
        }
        if (cache_.size() > 100000) cache_.clear();  // bounds memory on text of endless variety
        const QString ewts = spell(s);
        out += ewts;
        cache_.emplace(s.toString(), ewts);
    }

    void sign(char16_t c) {
        const char16_t* unit = PunctuationEwts(c);
        // Slashes read in pairs: after an odd run, a shad would pair with the last one.
        const bool oddRun = slashRunEnd_ == out.size() && oddSlashRun_;
        if (!unit || (unit[0] == u'/' && oddRun)) {
            AppendEscape(out, c);
            return;
        }
        out += QStringView(unit);
        if (unit[0] == u'/') {
            oddSlashRun_ = unit[1] == 0;
            slashRunEnd_ = out.size();
        }
    }

    // Text outside Tibetan: spaces at its ends as `_`, the rest inside [ ].
    void other(QStringView s) {
        qsizetype a = 0, b = s.size();
        while (a < b && s[a] == u' ') ++a;
        while (b > a && s[b - 1] == u' ') --b;
        out += QString(a, u'_');
        if (b > a) {
            out += u'[';
            for (qsizetype i = a; i < b; ++i) {
                const QChar c = s[i];
                if (c == u'[' || c == u']' || c == u'\\') out += u'\\';
                out += c;
            }
            out += u']';
        }
        out += QString(s.size() - b, u'_');
    }

private:
    struct ViewHash {
        using is_transparent = void;
        size_t operator()(QStringView v) const { return qHash(v); }
    };

    // The usual spelling if it reads back as the syllable; else every stack written
    // out with its vowel; else stacks without units escaped; else all escaped.
    static QString spell(QStringView syl) {
        std::vector<Stack> stacks;
        ForEachStack(syl, [&](QStringView src) { stacks.push_back(ReadStack(src)); });
        const bool writable = std::all_of(stacks.begin(), stacks.end(), [](const Stack& s) { return s.writable; });
        if (writable) {
            QString s = usual(stacks);
            if (ReadsAs(s, syl)) return s;
            s = explicitly(stacks, false);
            if (ReadsAs(s, syl)) return s;
        }
        QString s = explicitly(stacks, true);
        if (ReadsAs(s, syl)) return s;
        s.clear();
        for (QChar c : syl) AppendEscape(s, c.unicode());
        return s;
    }

    static bool ReadsAs(const QString& ewts, QStringView unicode) {
        EwtsDecoded d = Reader(ewts).run();
        if (!d.unread.empty()) return false;
        CanonicalOrder(d.text);
        return d.text == unicode;
    }

    static bool PrefixLetter(const Stack& s) {
        if (s.count != 1 || s.markCount > 0) return false;
        const uint8_t p = s.letters[0];
        return p == Ga || p == Da || p == Ba || p == Ma || p == Achung;
    }
    static bool PrefixFits(const Stack& prefix, const Stack& root) {
        return PrefixLetter(prefix) && Rules().prefixFits(prefix.letters[0], root.letters, root.count);
    }
    static bool Suffix(const Stack& s) {
        if (s.count != 1 || s.markCount > 0) return false;
        switch (s.letters[0]) {
        case Ga: case Nga: case Da: case Na: case Ba: case Ma: case Achung: case Ra: case La: case Sa: return true;
        default: return false;
        }
    }
    // A prefix letter before a Tibetan letter that is no suffix leads even where the
    // pair is not a usual spelling ("d.wangs", "g.a").
    static bool PrefixLeads(const Stack& prefix, const Stack& root) {
        return PrefixFits(prefix, root) ||
               (PrefixLetter(prefix) && root.count == 1 && root.letters[0] <= LetterA && !Suffix(root));
    }
    static bool PostSuffixFits(const Stack& suffix, const Stack& post) {
        if (post.count != 1) return false;
        const uint8_t a = suffix.letters[0], b = post.letters[0];
        return (b == Sa && (a == Ga || a == Nga || a == Ba || a == Ma)) || (b == Da && (a == Na || a == Ra || a == La));
    }

    // Whether the first m stacks spell a syllable with its root at r (0 or 1): a
    // fitting prefix, then up to a suffix and a post-suffix. A prefix and root alone
    // are written with a final a-chung ("dga'"), so they do not fit.
    static bool Fits(const std::vector<Stack>& s, int m, int r) {
        if (r == 1 && !PrefixFits(s[0], s[1])) return false;
        const int after = m - r - 1;
        if (after > 2 || (after == 0 && r == 1)) return false;
        if (after >= 1 && !Suffix(s[size_t(r + 1)])) return false;
        return after < 2 || PostSuffixFits(s[size_t(r + 1)], s[size_t(r + 2)]);
    }

    // Which of the first m stacks, none with a vowel sign, carries the inherent vowel.
    // Where both readings fit, the first letter is the root ("mangs", not "mngas").
    static int RootOfFirst(const std::vector<Stack>& s, int m) {
        // Prefixes and suffixes are single letters: a stack of several is the root.
        for (int q = 0; q < m; ++q)
            if (s[size_t(q)].count > 1) return q == 1 && PrefixFits(s[0], s[1]) ? 1 : 0;
        if (m < 2 || Fits(s, m, 0)) return 0;
        return Fits(s, m, 1) || PrefixLeads(s[0], s[1]) ? 1 : 0;
    }

    static int Root(const std::vector<Stack>& s) {
        const int n = int(s.size());
        int v = 0;
        while (v < n && !s[size_t(v)].hasVowel()) ++v;
        if (v == n) return RootOfFirst(s, n);
        if (v == 0 || (v == 1 && PrefixLeads(s[0], s[1]))) return v;
        // "pa'i", "dga'i": a vowel on a final a-chung leaves the root before it.
        return RootOfFirst(s, s[size_t(v)].single(Achung) ? v + 1 : v);
    }

    // Would the letter `top`, written bare before the stack, read as part of it ("g"
    // before "ya" as gya)?
    static bool StacksOn(uint8_t top, const Stack& st) {
        if (st.count > 2 || !Rules().native(st.letters, st.count)) return false;
        uint8_t all[3] = {top};
        std::copy(st.letters, st.letters + st.count, all + 1);
        return Rules().native(all, st.count + 1);
    }

    // A stack with its vowel (or `a`) and marks. A stack under virama takes no `a`.
    static QString StackText(const Stack& st, bool notFirst) {
        QString s;
        if (notFirst && st.letters[0] == LetterA) s += u'.';  // else it reads as a vowel of the stack before
        const bool bareA = st.single(LetterA);
        if (!bareA) {
            const bool plain = Rules().native(st.letters, st.count);
            for (int i = 0; i < st.count; ++i) {
                if (i > 0 && !plain) s += u'+';
                s += LetterText(st.letters[i]);
            }
        }
        const QString vowel = VowelText(st);
        if (!vowel.isEmpty())
            s += vowel;
        else if (bareA || !st.virama)
            s += u'a';
        s += MarkText(st);
        return s;
    }

    // Prefix, root with its vowel, suffixes as bare letters; other stacks with their
    // vowels, `.` between letters that would otherwise read as one unit or stack.
    static QString usual(const std::vector<Stack>& s) {
        const int n = int(s.size());
        const int root = Root(s);
        int bareFrom = n;
        while (bareFrom > root + 1 && s[size_t(bareFrom - 1)].bareConsonant()) --bareFrom;
        QString out;
        int bare = -1;  // the letter just written bare, if any
        for (int i = 0; i < n; ++i) {
            const Stack& st = s[size_t(i)];
            const bool asLetter = i < root || i >= bareFrom;
            const QString piece = asLetter ? LetterText(st.letters[0]).toString() : StackText(st, i > 0);
            if (bare >= 0 && ((i == root && StacksOn(uint8_t(bare), st)) || Merges(LetterText(bare), piece)))
                out += u'.';
            out += piece;
            bare = asLetter ? st.letters[0] : -1;
        }
        return out;
    }

    // Every stack with its own vowel: it reads the same wherever it stands. With
    // `escape`, a stack that does not read back is written as escapes.
    static QString explicitly(const std::vector<Stack>& s, bool escape) {
        QString out;
        for (size_t i = 0; i < s.size(); ++i) out += Piece(s[i], i > 0, escape);
        return out;
    }

    static QString Piece(const Stack& st, bool notFirst, bool escape) {
        QString piece;
        if (st.writable) piece = StackText(st, notFirst);
        if (escape && (!st.writable || !ReadsAs(piece, st.source))) {
            piece.clear();
            for (QChar c : st.source) AppendEscape(piece, c.unicode());
        }
        return piece;
    }

    // Calls f with each stack's code units: a letter and what attaches to it.
    template <typename F>
    static void ForEachStack(QStringView syl, F f) {
        for (qsizetype i = 0; i < syl.size();) {
            qsizetype j = i + 1;
            while (j < syl.size() && !IsBase(syl[j].unicode())) ++j;
            f(syl.mid(i, j - i));
            i = j;
        }
    }

    std::unordered_map<QString, QString, ViewHash, std::equal_to<>> cache_;
    qsizetype slashRunEnd_ = -1;  // where the last run of written slashes ends
    bool oddSlashRun_ = false;
};

}  // namespace

QString UnicodeToEwts(QStringView input) {
    QString storage;
    const QStringView text = NormaliseForLookup(input, storage);
    Writer w;
    w.out.reserve(text.size() + text.size() / 2);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t c = text[i].unicode();
        qsizetype j = i + 1;
        if (IsBase(c)) {
            while (j < n && (IsBase(text[j].unicode()) || IsStackPart(text[j].unicode()))) ++j;
            w.syllable(text.mid(i, j - i));
        } else if (IsTibetan(c)) {
            w.sign(c);
        } else if (c == u'\r' || c == u'\n' || c == u'\t') {
            w.out += QChar(c);
        } else {
            while (j < n && !IsTibetan(text[j].unicode()) && text[j] != u'\r' && text[j] != u'\n' && text[j] != u'\t')
                ++j;
            w.other(text.mid(i, j - i));
        }
        i = j;
    }
    return std::move(w.out);
}

EwtsDecoded EwtsToUnicode(QStringView text) { return Reader(text).run(); }

}  // namespace varnel
