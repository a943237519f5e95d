// Glyph prints: the table of known prints, the vote that names a font, and font files
// that are damaged or hold no outlines.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

#include "pdf/GlyphPrints.h"
#include "pdf/PdfReader.h"

namespace varnel {
namespace {

TEST(GlyphPrints, TableHoldsEveryPrintOfTheReferencePage) {
    QFile f(QStringLiteral(VARNEL_SHARED_DIR "/pdf/JKW-KABAB-vol7-p6.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QPair<quint64, QString>> reference = ReferenceGlyphPrints(f.readAll());
    ASSERT_GT(reference.size(), 300);
    QSet<QPair<quint64, QString>> known;
    for (const KnownPrint& k : KnownGlyphPrints()) known.insert({k.print, QString::fromLatin1(k.font)});
    for (const auto& pair : reference) EXPECT_TRUE(known.contains(pair)) << pair.second.toStdString();
    EXPECT_EQ(known.size(), reference.size());
}

// Prints of Dedris-a only, of Dedris-a1 only, and of one shared by both (the same
// glyph in two fonts).
struct Samples {
    std::vector<quint64> onlyA, onlyA1, shared;
};
Samples SamplesFromTheTable() {
    QHash<quint64, QSet<QString>> fonts;
    for (const KnownPrint& k : KnownGlyphPrints()) fonts[k.print].insert(QString::fromLatin1(k.font));
    Samples s;
    for (auto it = fonts.cbegin(); it != fonts.cend(); ++it) {
        if (it.value() == QSet<QString>{QStringLiteral("Dedris-a")}) s.onlyA.push_back(it.key());
        else if (it.value() == QSet<QString>{QStringLiteral("Dedris-a1")}) s.onlyA1.push_back(it.key());
        else if (it.value().contains(QStringLiteral("Dedris-a")) && it.value().contains(QStringLiteral("Dedris-a1")))
            s.shared.push_back(it.key());
    }
    return s;
}

TEST(GlyphPrints, TheFontMostPrintsPointToWins) {
    const Samples s = SamplesFromTheTable();
    ASSERT_GE(s.onlyA.size(), 3u);
    ASSERT_GE(s.onlyA1.size(), 3u);
    const quint64 unknown = 0x0123456789abcdefULL;
    struct Case {
        const char* what;
        std::vector<quint64> prints;
        QString font;
    };
    const Case cases[] = {
        {"no prints", {}, QString()},
        {"unknown prints", {unknown, unknown + 1, unknown + 2}, QString()},
        {"one print is not enough", {s.onlyA[0], unknown}, QString()},
        {"two prints of one font", {s.onlyA[0], s.onlyA[1], unknown}, QStringLiteral("Dedris-a")},
        {"the majority", {s.onlyA1[0], s.onlyA1[1], s.onlyA1[2], s.onlyA[0]}, QStringLiteral("Dedris-a1")},
        {"a tie names none", {s.onlyA1[0], s.onlyA1[1], s.onlyA[0], s.onlyA[1]}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FontOfPrints(c.prints), c.font);
    }
    if (!s.shared.empty()) {
        // A glyph two fonts share counts for both: it decides nothing alone.
        EXPECT_EQ(FontOfPrints({s.shared[0], s.onlyA[0]}), QStringLiteral("Dedris-a"));
        EXPECT_EQ(FontOfPrints({s.shared[0], s.shared[0]}), QString());
    }
}

TEST(GlyphPrints, DamagedFontFilesGiveNoPrints) {
    EXPECT_TRUE(TrueTypeGlyphPrints(nullptr, 0).empty());
    const QByteArray garbage(64, '\xFF');
    EXPECT_TRUE(TrueTypeGlyphPrints(reinterpret_cast<const unsigned char*>(garbage.constData()), garbage.size()).empty());
    // A table directory that promises more tables than the file holds, and tables
    // that lie past its end.
    QByteArray header("\x00\x01\x00\x00\x00\x40", 6);
    header.append(QByteArray(6, '\0'));
    EXPECT_TRUE(TrueTypeGlyphPrints(reinterpret_cast<const unsigned char*>(header.constData()), header.size()).empty());
    QByteArray lying = QByteArray("\x00\x01\x00\x00\x00\x02", 6) + QByteArray(6, '\0');
    lying += QByteArray("glyf") + QByteArray(4, '\0') + QByteArray("\x00\x00\x00\x2c\x7f\xff\xff\xff", 8);
    lying += QByteArray("loca") + QByteArray(4, '\0') + QByteArray("\x00\x00\x00\x2c\x00\x00\x00\x10", 8);
    lying += QByteArray(16, '\x01');
    EXPECT_TRUE(TrueTypeGlyphPrints(reinterpret_cast<const unsigned char*>(lying.constData()), lying.size()).empty());
}

}  // namespace
}  // namespace varnel
