#pragma once
// The six convertible encodings, their codes and display lines, the fonts that mark
// text in each of them, and the pair codes that name a conversion.
#include <QString>
#include <optional>

namespace varnel {

enum class Encoding { BZD = 0, TY = 1, FZ = 2, HG = 3, Himalaya = 4, Sambhota = 5 };
inline constexpr int kEncodingCount = 6;

// The HG font that conversions write and the HG confirmation test compares with.
// "JBHGZWBZ" whether or not that font is installed; tests may set it.
QString& HgFontName();

Encoding EncodingByIndex(int index);
int EncodingIndex(Encoding e);
QString EncodingCode(Encoding e);
// Exact, case-sensitive match of the six codes.
std::optional<Encoding> EncodingByCode(const QString& code);
// Case-insensitive match, for the command line.
std::optional<Encoding> EncodingByCodeLoose(const QString& code);
// Interface line of the display name (10..14, 45).
int EncodingDisplayLine(Encoding e);
// BZDBT, CHINATIBET, 方正藏文新白体, HgFontName(), Microsoft Himalaya; Sambhota has a
// per-character Dedris font and gives the family name "Dedris".
QString CanonicalFont(Encoding e);
// The encoding whose marker fonts include the name; all seven rules.
std::optional<Encoding> FontEncodingRule(const QString& fontName);
// Only the four legacy rules (BZD, TY, FZ, HG), as the font-aware conversion uses them.
std::optional<Encoding> LegacyFontRule(const QString& fontName);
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
