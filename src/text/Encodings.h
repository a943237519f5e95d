#pragma once
// The convertible encodings, their codes and display lines, the fonts that mark text
// in each of them, and the pair codes that name a conversion.
#include <QString>
#include <optional>

namespace varnel {

// The first six are the window's conversion panel rows, in its order. After them come
// the font families used outside China (each a set of 8-bit fonts whose name selects
// the glyph set, like the Dedris fonts of Sambhota), Extended Wylie and ACIP, Tibetan
// transliterated in ASCII.
enum class Encoding {
    BZD = 0, TY = 1, FZ = 2, HG = 3, Himalaya = 4, Sambhota = 5,
    TMW = 6,        // Tibetan Machine Web: TibetanMachineWeb, TibetanMachineWeb1 .. 9
    TM = 7,         // Tibetan Machine: TibetanMachine, TibetanMachineSkt1 .. 4
    Sambhota1 = 8,  // Sambhota 1.0: Sama, Samb, Samc (twins Esama, Esamb, Esamc)
    LTibetan = 9,   // LTibetan, LMantra
    TCRC = 10,      // TCRC Bod-Yig (twins TCRC Youtso, TCRC Youtsoweb)
    EWTS = 11,      // Extended Wylie
    ACIP = 12,      // ACIP transliteration (capital ASCII)
};
// The encodings of the window's conversion panel: indices 0 .. kEncodingCount - 1.
inline constexpr int kEncodingCount = 6;
// Every encoding: indices 0 .. kAllEncodingCount - 1.
inline constexpr int kAllEncodingCount = 13;

// The HG font that conversions write and the HG confirmation test compares with.
// "JBHGZWBZ" whether or not that font is installed; tests may set it.
QString& HgFontName();

Encoding EncodingByIndex(int index);
int EncodingIndex(Encoding e);
QString EncodingCode(Encoding e);
// Exact, case-sensitive match of the codes of every encoding.
std::optional<Encoding> EncodingByCode(const QString& code);
// Case-insensitive match, for the command line.
std::optional<Encoding> EncodingByCodeLoose(const QString& code);
// Interface line of the display name.
int EncodingDisplayLine(Encoding e);
// BZDBT, CHINATIBET, 方正藏文新白体, HgFontName(), Microsoft Himalaya; Sambhota has a
// per-character Dedris font and gives the family name "Dedris"; the other font
// families give their main font (TibetanMachineWeb, TibetanMachine, Sama, LTibetan,
// TCRC Bod-Yig); EWTS and ACIP the Latin font their text is set in (Tahoma).
QString CanonicalFont(Encoding e);
// A document's font name without what systems add to a family's name: a subset
// prefix ("ABCDEF+Dedris-a"), a style after a comma ("TibetanMachine,Bold") or at the
// end ("TibetanMachineWeb-Regular"), surrounding spaces. Every rule below reads names
// through it.
QString BareFontName(const QString& fontName);
// The encoding whose marker fonts include the name: the seven rules of the panel's
// encodings, then the font families' names.
std::optional<Encoding> FontEncodingRule(const QString& fontName);
// Only the four legacy rules (BZD, TY, FZ, HG), as the font-aware conversion uses them.
std::optional<Encoding> LegacyFontRule(const QString& fontName);

// The four Chinese-market encodings that put stacks on single code points: BZD, TY,
// FZ, HG.
bool IsLegacyEncoding(Encoding e);
// Sambhota and the five families used outside China: text whose glyphs depend on the
// font as well as the character.
bool IsFontFamily(Encoding e);
// The font family a font name belongs to, or none: Sambhota for any name holding
// "dedris" and for the look-alikes with the Dedris layout (Khamdris-*); for the other
// families their font names, twins and the faces that share a layout (TibetanChogyal,
// TibetanClassic, TibetanCalligraphic, DzongkhaCalligraphic and their Skt1 .. 4 fonts
// are Tibetan Machine's). Any letter case; spaces, hyphens and underscores inside the
// name do not count ("Tibetan Machine Web 3", "TCRC_BodYig").
std::optional<Encoding> FamilyFontRule(const QString& fontName);
// The name the font families' conversions compare: upper case, twins and look-alikes
// given the name of the font whose glyphs they share (EDEDRIS-A1 and KHAMDRIS A1 ->
// DEDRIS-A1, ESAMA -> SAMA, TCRC YOUTSO -> TCRC BOD-YIG, TIBETANCLASSICSKT2 ->
// TIBETANMACHINESKT2); other names in upper case.
QString FamilyFontKey(const QString& fontName);
// True when the font name fits the source encoding.
bool ConfirmTest(Encoding source, const QString& fontName);
// "BZD-TY" and so on; empty when source equals target.
QString PairCode(Encoding source, Encoding target);
// The marker font of the separate-scripts mode (exact), with "A-Tibetan" counting for
// HG when HgFontName() begins with "JBHGZW".
bool IsSeparateScriptsMarker(Encoding source, const QString& fontName);

inline const QString kHimalayaFont = QStringLiteral("Microsoft Himalaya");
inline const QString kSongTi = QStringLiteral("宋体");
inline const QString kTahoma = QStringLiteral("Tahoma");

}  // namespace varnel
