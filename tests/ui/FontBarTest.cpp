// The font bar: font and size lists, picks, and the grow and shrink buttons.
#include "EditingTest.h"
#include "ui/FontBar.h"

using namespace varnel;
using namespace varnel::ui;
using namespace varnel::ui::test;

TEST(FontBar, ListsHoldInstalledFamiliesWithoutAtNamesAndTwentySizes) {
    EditingWindow w;
    QStringList fonts;
    for (int i = 0; i < w.fontBox->count(); ++i) fonts << w.fontBox->itemText(i);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& f : fonts) {
        EXPECT_FALSE(f.startsWith(u'@')) << f.toStdString();
        // A family from several foundries is listed once, by its name.
        EXPECT_FALSE(f.endsWith(u']')) << f.toStdString();
    }
    QStringList sorted = fonts;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(fonts, sorted);
    EXPECT_EQ(fonts.removeDuplicates(), 0);
    EXPECT_EQ(w.fontBox->currentText(), QStringLiteral("Microsoft Himalaya"));
    EXPECT_EQ(w.session->doc.fontBox(), QStringLiteral("Microsoft Himalaya"));

    QStringList sizes;
    for (int i = 0; i < w.sizeBox->count(); ++i) sizes << w.sizeBox->itemText(i);
    EXPECT_EQ(sizes.join(u','), QStringLiteral("6,7,8,9,10,11,12,14,15,16,18,20,22,24,26,28,36,42,48,72"));
    EXPECT_EQ(w.sizeBox->currentText(), QStringLiteral("24"));
    // The HG font name stays the conversions' one whether or not that font exists.
    EXPECT_EQ(HgFontName(), QStringLiteral("JBHGZWBZ"));
}

TEST(FontBar, ScaledHalfPointsTakesTheWholePart) {
    struct Case { int n; double d; int out; };
    const Case cases[] = {
        {24, 0.2, 28}, {24, -0.2, 19}, {1, -0.2, 0}, {1, 0.2, 1}, {5, 0.2, 6},
        {999, 0.2, 1198}, {1000, 0.2, 1000}, {0, 0.2, 0}, {72, -0.2, 57},
    };
    for (const Case& c : cases) EXPECT_EQ(ScaledHalfPoints(c.n, c.d), c.out) << c.n << " " << c.d;
}

TEST(FontBar, GrowAndShrinkScaleEverySizeAndLeaveTextAndFontsAlone) {
    EditingWindow w;
    // The text holds what an RTF size control word looks like; it must stay as it is.
    StyledText t(QStringLiteral("\\fs12 x"), Fmt(QStringLiteral("BZDBT"), 12, 0xFF0000));
    t.append(QStringLiteral("ཀ"), Fmt(QStringLiteral("Microsoft Himalaya"), 24));
    t.append(QStringLiteral("z"), Fmt(QStringLiteral("Arial"), 0.5));
    w.setDocument(t);
    w.box().setSelection(1, 2);

    w.grow->click();
    EXPECT_EQ(w.box().text(), t.plainText());
    EXPECT_EQ(w.box().content().formatAt(0).size, 14);
    EXPECT_EQ(w.box().content().formatAt(0).font, QStringLiteral("BZDBT"));
    EXPECT_EQ(w.box().content().formatAt(0).color, 0xFF0000);
    EXPECT_EQ(w.box().content().formatAt(7).size, 28.5);  // 48 half-points -> 57
    EXPECT_EQ(w.box().content().formatAt(8).size, 0.5);   // 1 half-point stays 1 when growing
    EXPECT_EQ(w.box().selStart(), 1);
    EXPECT_EQ(w.box().selLength(), 2);

    w.setDocument(t);
    w.shrink->click();
    EXPECT_EQ(w.box().text(), t.plainText());
    EXPECT_EQ(w.box().content().formatAt(0).size, 9.5);
    EXPECT_EQ(w.box().content().formatAt(7).size, 19);
    // Half a point cannot shrink to nothing: a size of 0 would mean "unset".
    EXPECT_EQ(w.box().content().formatAt(8).size, 0.5);
}

TEST(FontBar, FamilyNamesDropTheFoundry) {
    EXPECT_EQ(FamilyName(QStringLiteral("Nimbus Sans [urw]")), QStringLiteral("Nimbus Sans"));
    EXPECT_EQ(FamilyName(QStringLiteral("Standard Symbols PS [URW ]")), QStringLiteral("Standard Symbols PS"));
    EXPECT_EQ(FamilyName(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(FamilyName(QStringLiteral("[odd]")), QStringLiteral("[odd]"));
}

TEST(FontBar, PicksChangeOnlyTheirOwnFormat) {
    EditingWindow w;
    StyledText t(QStringLiteral("ab"), Fmt(QStringLiteral("Arial"), 12));
    t.append(QStringLiteral("cd"), Fmt(QStringLiteral("Arial"), 20));
    w.setDocument(t);
    w.box().setSelection(1, 2);
    // A size typed into the size box changes nothing, nor does the font pick take it:
    // picking a font changes the font alone, each character keeping its size.
    w.sizeBox->setEditText(QStringLiteral("16"));
    EXPECT_EQ(w.box().content().formatAt(1).size, 12);
    const int dejavu = w.fontBox->findText(QStringLiteral("DejaVu Sans"));
    ASSERT_GE(dejavu, 0);
    w.fontBox->setCurrentIndex(dejavu);
    ApplyFontPick(w.host);
    EXPECT_EQ(w.box().content().formatAt(1).font, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(w.box().content().formatAt(2).font, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(w.box().content().formatAt(1).size, 12);
    EXPECT_EQ(w.box().content().formatAt(2).size, 20);
    EXPECT_EQ(w.box().content().formatAt(0).font, QStringLiteral("Arial"));
    EXPECT_EQ(w.box().content().formatAt(3).font, QStringLiteral("Arial"));
    EXPECT_EQ(w.session->doc.fontBox(), QStringLiteral("DejaVu Sans"));

    // Picking a size changes the size alone.
    w.box().setSelection(1, 3);
    w.sizeBox->setCurrentIndex(w.sizeBox->findText(QStringLiteral("36")));
    ApplySizePick(w.host);
    EXPECT_EQ(w.box().content().formatAt(3).size, 36);
    EXPECT_EQ(w.box().content().formatAt(1).size, 36);
    EXPECT_EQ(w.box().content().formatAt(1).font, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(w.box().content().formatAt(3).font, QStringLiteral("Arial"));
    EXPECT_EQ(w.box().content().formatAt(0).size, 12);
}

TEST(FontBar, BoxesFollowTheCaretMovedByKeys) {
    EditingWindow w;
    StyledText t(QStringLiteral("ab"), Fmt(QStringLiteral("Arial"), 12));
    t.append(QStringLiteral("cd"), Fmt(QStringLiteral("DejaVu Sans"), 20));
    w.setDocument(t);
    w.editor->setFocus();
    w.box().setSelection(0, 0);
    // The caret moves right past "ab": the boxes show the format of what follows it.
    for (int i = 0; i < 3; ++i) {
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(w.editor, &right);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(w.session->doc.fontBox(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(w.session->doc.sizeBox(), QStringLiteral("20"));
    // Shift+Home selects back over both fonts: a mixed selection leaves the boxes.
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::ShiftModifier);
    QCoreApplication::sendEvent(w.editor, &home);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.session->doc.fontBox(), QStringLiteral("DejaVu Sans"));
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(w.editor, &left);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.session->doc.fontBox(), QStringLiteral("Arial"));
    EXPECT_EQ(w.session->doc.sizeBox(), QStringLiteral("12"));
}
