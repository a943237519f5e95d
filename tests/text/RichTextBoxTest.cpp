// The QTextDocument box against the headless StyledBox: both must report the same
// text, runs and selections for the same operations.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <limits>
#include <sstream>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>

#include "text/qt/RichTextBox.h"
#include "text/rtf/Rtf.h"

using namespace varnel;

namespace {
// Runs as text, so a mismatch shows where the two boxes differ.
std::string Describe(const StyledText& t) {
    std::ostringstream out;
    std::ostream* os = &out;
    for (const StyledRun& r : t.runs()) {
        QString text = r.text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
        *os << "[" << text.toStdString() << " " << r.format.font.toStdString() << " " << r.format.size << " "
            << r.format.color << (r.format.bold ? " b" : "") << "]";
    }
    return out.str();
}
}  // namespace

namespace {

CharFormat Fmt(const QString& font, double size, int color = kAutoColor, bool bold = false) {
    CharFormat f;
    f.font = font;
    f.size = size;
    f.color = color;
    f.bold = bold;
    return f;
}

StyledText Mixed() {
    StyledText t;
    t.append(QStringLiteral("ཀཁག"), Fmt(QStringLiteral("Microsoft Himalaya"), 24, kNavy));
    t.append(QStringLiteral("\r\nAB"), Fmt(QStringLiteral("Tahoma"), 12));
    t.append(QStringLiteral("宋\r\n\r\n"), Fmt(QStringLiteral("宋体"), 10.5, 0xFF0000, true));
    t.append(QStringLiteral("end"), Fmt(QStringLiteral("BZDBT"), 18));
    return t;
}

}  // namespace

TEST(RichTextBox, ParagraphBreaksCountTwo) {
    RichTextBox box;
    box.setText(QStringLiteral("ab\r\ncd\r\n\r\ne"));
    EXPECT_EQ(box.text(), QStringLiteral("ab\r\ncd\r\n\r\ne"));
    EXPECT_EQ(box.length(), 11);
    EXPECT_EQ(box.document()->blockCount(), 4);
    box.setSelection(4, 2);
    EXPECT_EQ(box.selText(), QStringLiteral("cd"));
    box.setSelection(3, 1);  // between CR and LF: taken to the break
    EXPECT_EQ(box.selStart(), 2);
    box.setSelection(0, 3);
    EXPECT_EQ(box.selText(), QStringLiteral("ab\r\n"));
    // Lone CR or LF become breaks.
    box.setText(QStringLiteral("x\ry\nz"));
    EXPECT_EQ(box.text(), QStringLiteral("x\r\ny\r\nz"));
}

TEST(RichTextBox, TextStartingWithBreakSelectsTheBreak) {
    RichTextBox box;
    box.setText(QStringLiteral("\r\nab"));
    box.setSelection(0, 1);
    EXPECT_EQ(box.selStart(), 0);
    EXPECT_EQ(box.selText(), QStringLiteral("\r\n"));
}

TEST(RichTextBox, FormatsRoundTrip) {
    RichTextBox box;
    box.setContent(Mixed());
    EXPECT_EQ(box.content(), Mixed());
    EXPECT_EQ(box.selStart(), 0);
    EXPECT_EQ(box.selLength(), 0);
    box.setSelection(3, 4);  // CR LF A B
    EXPECT_EQ(box.selFontName(), QStringLiteral("Tahoma"));
    EXPECT_EQ(box.selFontSizeText(), QStringLiteral("12"));
    box.setSelection(8, 1);
    EXPECT_EQ(box.selFontName(), QStringLiteral("宋体"));
    EXPECT_EQ(box.selFontSize(), 10.5);
    EXPECT_EQ(box.selColor(), 0xFF0000);
    // Font names are kept as the document spells them, installed or not.
    box.setSelection(0, 1);
    box.setSelFontName(QStringLiteral("NoSuchFontAnywhere"));
    box.setSelection(0, 1);
    EXPECT_EQ(box.selFontName(), QStringLiteral("NoSuchFontAnywhere"));
}

TEST(RichTextBox, EmptySelectionFormatIsTheNextCharacters) {
    RichTextBox box;
    box.setContent(Mixed());
    box.setSelection(3, 0);
    EXPECT_EQ(box.selFontName(), QStringLiteral("Tahoma"));
    box.setSelFontName(QStringLiteral("Arial"));
    box.setSelText(QStringLiteral("xy"));
    box.setSelection(3, 2);
    EXPECT_EQ(box.selText(), QStringLiteral("xy"));
    EXPECT_EQ(box.selFontName(), QStringLiteral("Arial"));
    RichTextBox empty;
    EXPECT_EQ(empty.selFontName(), QStringLiteral("Microsoft Himalaya"));
    EXPECT_EQ(empty.selFontSize(), 24);
}

TEST(RichTextBox, ChangesNotifySynchronously) {
    RichTextBox box;
    int changes = 0;
    box.onChange = [&] { ++changes; };
    box.setText(QStringLiteral("a\r\nb"));
    EXPECT_EQ(changes, 1);
    box.setContent(Mixed());
    EXPECT_EQ(changes, 2);
    box.setSelection(0, 2);
    box.setSelFontSize(30);  // formatting is not a text change
    EXPECT_EQ(changes, 2);
    // An edit made on the document directly (as typing does) notifies too.
    QTextCursor c(box.document());
    c.insertText(QStringLiteral("typed"));
    EXPECT_EQ(changes, 3);
}

TEST(RichTextBox, RtfInAndOut) {
    if (!rtf::ReadRtf(QStringLiteral("{\\rtf1 a}")).ok) GTEST_SKIP() << "no RTF reader in this build";
    RichTextBox box;
    box.setContent(Mixed());
    const QString rtf = box.textRtf();
    RichTextBox other;
    ASSERT_TRUE(other.setTextRtf(rtf));
    EXPECT_EQ(other.text(), box.text());
    EXPECT_EQ(other.content(), box.content());
    // An RTF inserted at an empty selection leaves the text around it alone.
    box.setSelection(2, 0);
    ASSERT_TRUE(box.setSelRtf(QStringLiteral("{\\rtf1 ZZ}")));
    EXPECT_EQ(box.text().left(6), QStringLiteral("ཀཁZZག\r"));
    EXPECT_EQ(box.selStart(), 4);
}

TEST(RichTextBox, BoundCursorFollowsTheView) {
    QTextDocument doc;
    RichTextBox box(&doc);
    QTextCursor view(&doc);
    box.bindCursor([&] { return view; }, [&](const QTextCursor& c) { view = c; });
    box.setText(QStringLiteral("ab\r\ncd"));
    view.setPosition(3);
    view.setPosition(5, QTextCursor::KeepAnchor);  // "cd" in document positions
    EXPECT_EQ(box.selStart(), 4);
    EXPECT_EQ(box.selText(), QStringLiteral("cd"));
    box.setSelection(1, 3);
    EXPECT_EQ(view.selectionStart(), 1);
    EXPECT_EQ(view.selectionEnd(), 3);
}

// Random edits on both boxes: text, runs and selection must stay the same.
TEST(RichTextBox, BehavesLikeTheHeadlessBox) {
    QRandomGenerator rng(8);
    const QString alphabet = QStringLiteral("aཀ\r\n宋b");
    const CharFormat formats[] = {Fmt(QStringLiteral("Microsoft Himalaya"), 24, kNavy),
                                  Fmt(QStringLiteral("Tahoma"), 12, 0x000000), Fmt(QStringLiteral("宋体"), 9.5, 0x00FF00, true)};
    for (int round = 0; round < 20; ++round) {
        RichTextBox rich;
        StyledBox plain;
        for (int step = 0; step < 40; ++step) {
            const int n = plain.length();
            const int start = int(rng.bounded(n + 1));
            const int len = int(rng.bounded(n - start + 1));
            const int op = int(rng.bounded(4));
            if (op == 0 || op == 1) {
                StyledText t;
                const int runs = int(rng.bounded(3));
                for (int r = 0; r < runs; ++r) {
                    QString s;
                    const int k = int(rng.bounded(5));
                    for (int i = 0; i < k; ++i) s += alphabet[int(rng.bounded(alphabet.size()))];
                    t.append(StyledText::NormaliseBreaks(s), formats[rng.bounded(3)]);
                }
                rich.setSelection(start, len);
                plain.setSelection(start, len);
                rich.insertStyled(t);
                plain.insertStyled(t);
            } else if (op == 2) {
                const CharFormat f = formats[rng.bounded(3)];
                rich.setSelection(start, len);
                plain.setSelection(start, len);
                rich.setSelFontName(f.font);
                plain.setSelFontName(f.font);
                rich.setSelColor(f.color);
                plain.setSelColor(f.color);
            } else {
                rich.setSelection(start, len);
                plain.setSelection(start, len);
                rich.setSelText(QString());
                plain.setSelText(QString());
            }
            ASSERT_EQ(rich.text(), plain.text()) << "round " << round << " step " << step;
            ASSERT_EQ(rich.content(), plain.content()) << "round " << round << " step " << step << " op " << op << "\n"
                                                       << Describe(rich.content()) << "\n"
                                                       << Describe(plain.content());
            ASSERT_EQ(rich.selStart(), plain.selStart());
            ASSERT_EQ(rich.selLength(), plain.selLength());
            const int a = int(rng.bounded(plain.length() + 1));
            const int b = int(rng.bounded(plain.length() - a + 1));
            rich.setSelection(a, b);
            plain.setSelection(a, b);
            ASSERT_EQ(rich.selContent(), plain.selContent());
            // What typing would take next, with or without a selection.
            ASSERT_EQ(rich.insertionFormat(), plain.insertionFormat()) << "round " << round << " step " << step;
        }
    }
}

TEST(RichTextBox, LargeDocumentInRuns) {
    // 40 000 paragraphs in alternating fonts: loads in runs, maps positions at the end.
    StyledText t;
    for (int i = 0; i < 40000; ++i)
        t.append(QStringLiteral("ཀཁགང་\r\n"), i % 2 ? Fmt(QStringLiteral("Tahoma"), 12) : Fmt(QStringLiteral("BZDBT"), 24));
    RichTextBox box;
    box.setContent(t);
    EXPECT_EQ(box.length(), t.length());
    box.setSelection(t.length() - 7, 5);
    EXPECT_EQ(box.selText(), QStringLiteral("ཀཁགང་"));
    EXPECT_EQ(box.selFontName(), QStringLiteral("Tahoma"));
    EXPECT_EQ(box.content(), t);
}

// A content prepared on another thread and adopted on the box's own is what setContent
// gives: the same runs, caret at 0, one change told, one edit for the history; the
// document it brings lives on the box's thread.
TEST(RichTextBox, ContentPreparedOnAnotherThreadIsAdoptedAsSetContentWouldPlaceIt) {
    StyledText lone(QStringLiteral("ཀ\rཁ\n"), Fmt(QStringLiteral("BZDBT"), 18));
    lone.append(Mixed());
    RichTextBox reference;
    reference.setContent(lone);

    RichTextBox box;
    box.setText(QStringLiteral("old text"));
    int changes = 0, before = 0, after = 0;
    box.onChange = [&] { ++changes; };
    box.onBeforeEdit = [&](int start, int length) {
        ++before;
        EXPECT_EQ(start, 0);
        EXPECT_EQ(length, 8);
    };
    box.onAfterEdit = [&](int start, int newLength) {
        ++after;
        EXPECT_EQ(newLength, reference.length());
    };
    std::unique_ptr<PreparedContent> prepared;
    QThread* worker = QThread::create([&] { prepared = box.prepareContent(lone); });
    worker->start();
    ASSERT_TRUE(worker->wait(60000));
    delete worker;
    box.adoptContent(std::move(prepared));
    EXPECT_EQ(box.content(), reference.content());
    EXPECT_EQ(box.text(), reference.text());
    EXPECT_EQ(box.selStart(), 0);
    EXPECT_EQ(box.selLength(), 0);
    EXPECT_EQ(box.selFontName(), reference.selFontName());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(box.document()->thread(), QThread::currentThread());
    // The box goes on working on the adopted document.
    box.onBeforeEdit = nullptr;
    box.onAfterEdit = nullptr;
    box.setSelection(box.length(), 0);
    box.setSelText(QStringLiteral("!"));
    EXPECT_TRUE(box.text().endsWith(u'!'));
    EXPECT_EQ(changes, 2);
}

// A long content is made ready in pieces and says how far it has come: the pieces
// never cut a CR LF or change a format, whether the formats are placed at once or
// deferred, and the progress heard only grows, up to the whole.
TEST(RichTextBox, ContentPreparedInPiecesIsTheSameAndReportsProgress) {
    StyledText t;
    // One long run whose CR LF pairs fall on every unit offset around each piece's
    // end, then short runs of other formats.
    QString longRun;
    for (int i = 0; longRun.size() < 200000; ++i) longRun += QString(i % 7 + 1, u'ཀ') + QStringLiteral("\r\n");
    t.append(longRun, Fmt(QStringLiteral("Microsoft Himalaya"), 24));
    for (int i = 0; i < 300; ++i)
        t.append(QStringLiteral("ab\r\ncd"), i % 2 ? Fmt(QStringLiteral("Tahoma"), 12) : Fmt(QStringLiteral("BZDBT"), 18));
    for (const qsizetype deferFrom : {qsizetype(0), std::numeric_limits<qsizetype>::max()}) {
        RichTextBox box;
        box.deferFrom = deferFrom;
        std::vector<double> heard;
        box.adoptContent(box.prepareContent(t, [&](double done) { heard.push_back(done); }));
        EXPECT_EQ(box.hasDeferredFormats(), deferFrom == 0);
        EXPECT_EQ(box.content(), t);
        EXPECT_EQ(box.document()->blockCount(), t.plainText().count(QStringLiteral("\r\n")) + 1);
        ASSERT_GE(heard.size(), 3u);
        EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
        EXPECT_GT(heard.front(), 0.0);
        EXPECT_EQ(heard.back(), 1.0);
    }
}

// A box on a view's document that cannot swap documents (no view to show them) still
// replaces and reformats the whole content in place.
TEST(RichTextBox, WholeChangesOnABoundDocumentWithoutAViewStayInPlace) {
    QTextDocument doc;
    RichTextBox box(&doc);
    QTextCursor view(&doc);
    box.bindCursor([&] { return view; }, [&](const QTextCursor& c) { view = c; });
    box.setContent(Mixed());
    EXPECT_EQ(box.document(), &doc);
    EXPECT_EQ(box.content(), Mixed());
    box.setSelection(0, box.length());
    box.setSelFontSize(30);
    EXPECT_EQ(box.document(), &doc);
    EXPECT_EQ(box.content(), Mixed().withFormats([](CharFormat f) {
        f.size = 30;
        return f;
    }));
    EXPECT_EQ(box.selLength(), box.length());
}

// Grow-like changes of every character on the box's own document keep the selection.
TEST(RichTextBox, FormattingEverythingKeepsTheSelection) {
    RichTextBox box;
    box.setContent(Mixed());
    box.setSelection(2, 5);
    box.formatRange(0, box.length(), [](CharFormat& f) { f.size += 2; });
    EXPECT_EQ(box.selStart(), 2);
    EXPECT_EQ(box.selLength(), 5);
    EXPECT_EQ(box.content().formatAt(0).size, 26);
    EXPECT_EQ(box.text(), Mixed().plainText());
}

// A content placed whole is read back without walking the document, but never once the
// document has changed: text typed or formats set through a cursor, outside the box,
// show in the next read.
TEST(RichTextBox, ContentReadAfterAWholePlacementFollowsLaterChanges) {
    RichTextBox box;
    CharFormat f = box.defaultFormat();
    StyledText t;
    t.append(QStringLiteral("ཀ་ཁ"), f);
    f.font = QStringLiteral("Dedris-a");
    t.append(QStringLiteral("!-\r\nabc"), f);
    box.adoptContent(box.prepareContent(t));
    const StyledText placed = box.content();
    EXPECT_EQ(placed.plainText(), t.plainText());

    QTextCursor c(box.document());
    EXPECT_EQ(box.text(), t.plainText());
    c.insertText(QStringLiteral("x"));
    EXPECT_EQ(box.content().plainText(), QStringLiteral("x") + t.plainText());
    EXPECT_EQ(box.text(), QStringLiteral("x") + t.plainText());
    c.movePosition(QTextCursor::End);
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.mergeCharFormat(bold);
    const StyledText after = box.content();
    EXPECT_TRUE(after.formatAt(after.length() - 1).bold);
    EXPECT_FALSE(placed.formatAt(placed.length() - 1).bold);

    // Grow over everything places the content whole again.
    box.formatRange(0, box.length(), [](CharFormat& g) { g.size += 2; });
    const StyledText grown = box.content();
    EXPECT_EQ(grown.formatAt(0).size, box.defaultFormat().size + 2);
    c = QTextCursor(box.document());
    c.insertText(QStringLiteral("y"));
    EXPECT_EQ(box.content().plainText(), QStringLiteral("yx") + t.plainText());
}

// A content placed with its formats deferred reads, edits and formats exactly as the
// same content placed in full, whichever paragraphs have their formats by then: the
// boxes start from one multi-format content, then take the same random insertions,
// deletions, format changes and selections, and the deferred box has paragraphs given
// their formats now and then.
TEST(RichTextBox, DeferredFormatsBehaveLikeAFullDocument) {
    QRandomGenerator rng(21);
    const QString alphabet = QStringLiteral("aཀ\r\n宋b");
    const CharFormat formats[] = {Fmt(QStringLiteral("Microsoft Himalaya"), 24, kNavy),
                                  Fmt(QStringLiteral("Tahoma"), 12, 0x000000), Fmt(QStringLiteral("宋体"), 9.5, 0x00FF00, true),
                                  Fmt(QStringLiteral("Dedris-a"), 20), Fmt(QStringLiteral("Dedris-b"), 20)};
    auto randomText = [&](int maxRuns, int maxLen) {
        StyledText t;
        const int runs = int(rng.bounded(maxRuns + 1));
        for (int r = 0; r < runs; ++r) {
            QString s;
            const int k = int(rng.bounded(maxLen + 1));
            for (int i = 0; i < k; ++i) s += alphabet[int(rng.bounded(alphabet.size()))];
            t.append(StyledText::NormaliseBreaks(s), formats[rng.bounded(5)]);
        }
        return t;
    };
    for (int round = 0; round < 16; ++round) {
        RichTextBox deferred, full;
        deferred.deferFrom = 0;
        full.deferFrom = std::numeric_limits<qsizetype>::max();
        // Paragraphs of several runs, empty ones among them, and maybe a final break.
        StyledText start;
        for (int p = 0; p < 30; ++p) {
            const StyledText para = randomText(4, 6);
            for (const StyledRun& r : para.runs()) {
                QString text = r.text;
                text.remove(u'\r').remove(u'\n');
                start.append(text, r.format);
            }
            if (p < 29 || round % 2) start.append(QStringLiteral("\r\n"), formats[rng.bounded(5)]);
        }
        for (DocumentBox* box : std::initializer_list<DocumentBox*>{&deferred, &full}) box->setContent(start);
        ASSERT_TRUE(deferred.hasDeferredFormats()) << "round " << round;
        for (int step = 0; step < 60; ++step) {
            const int n = full.length();
            const int at = int(rng.bounded(n + 1));
            const int len = int(rng.bounded(std::min(n - at, round < 8 ? 40 : 200) + 1));
            const int op = int(rng.bounded(5));
            const StyledText t = randomText(3, 5);
            const QString font = formats[rng.bounded(5)].font;
            for (DocumentBox* box : std::initializer_list<DocumentBox*>{&deferred, &full}) {
                box->setSelection(at, len);
                if (op == 0) box->insertStyled(t);
                else if (op == 1) box->setSelFontName(font);
                else if (op == 2) box->setSelText(QString());
            }
            if (op == 3) {
                ASSERT_EQ(deferred.insertionFormat(), full.insertionFormat()) << "round " << round << " step " << step;
                ASSERT_EQ(deferred.selFontName(), full.selFontName());
            } else if (op == 4) {
                const int a = int(rng.bounded(deferred.document()->characterCount()));
                deferred.realize(a, a + int(rng.bounded(30)));
            }
            ASSERT_EQ(deferred.text(), full.text()) << "round " << round << " step " << step;
            ASSERT_EQ(deferred.content(), full.content()) << "round " << round << " step " << step << " op " << op << "\n"
                                                          << Describe(deferred.content()) << "\n"
                                                          << Describe(full.content());
            const int a = int(rng.bounded(full.length() + 1));
            const int b = int(rng.bounded(full.length() - a + 1));
            for (DocumentBox* box : std::initializer_list<DocumentBox*>{&deferred, &full}) box->setSelection(a, b);
            ASSERT_EQ(deferred.selContent(), full.selContent()) << "round " << round << " step " << step;
        }
    }
}

// Runs inserted into the middle of a document keep their formats when a run of one
// format ends with a paragraph break and a later run has the same format: the
// document's own copy of a format is taken only after a character of the run, never
// after a break (where the cursor has the format of the text that follows).
TEST(RichTextBox, InsertedRunsKeepTheirFormatsAfterABreak) {
    RichTextBox box;
    box.setContent(StyledText(QStringLiteral("XY"), Fmt(QStringLiteral("Tahoma"), 12)));
    StyledText pasted;
    pasted.append(QStringLiteral("P\r\n"), Fmt(QStringLiteral("Dedris-a"), 20));
    pasted.append(QStringLiteral("Q"), Fmt(QStringLiteral("Microsoft Himalaya"), 24));
    pasted.append(QStringLiteral("R"), Fmt(QStringLiteral("Dedris-a"), 20));
    box.setSelection(1, 0);
    box.insertStyled(pasted);
    StyledText expected(QStringLiteral("X"), Fmt(QStringLiteral("Tahoma"), 12));
    expected.append(pasted);
    expected.append(QStringLiteral("Y"), Fmt(QStringLiteral("Tahoma"), 12));
    EXPECT_EQ(box.content(), expected) << Describe(box.content());
}

// A paragraph given its formats holds them in the document itself, as a full build
// would, and once every paragraph has them nothing is deferred any more.
TEST(RichTextBox, RealizedParagraphsHoldTheFormatsAFullBuildGives) {
    StyledText t;
    for (int i = 0; i < 50; ++i) t.append(Mixed());
    t = StyledText::NormaliseBreaks(t);
    RichTextBox deferred, full;
    deferred.deferFrom = 0;
    deferred.setContent(t);
    full.setContent(t);
    ASSERT_TRUE(deferred.hasDeferredFormats());
    EXPECT_FALSE(full.hasDeferredFormats());
    deferred.realize(0, 10);
    QTextBlock a = deferred.document()->begin(), b = full.document()->begin();
    for (int i = 0; i < 2; ++i, a = a.next(), b = b.next()) {
        ASSERT_EQ(a.text(), b.text());
        for (int k = 0; k < a.length() - 1; ++k) {
            QTextCursor ca(deferred.document()), cb(full.document());
            ca.setPosition(a.position() + k + 1);
            cb.setPosition(b.position() + k + 1);
            EXPECT_EQ(ca.charFormat().fontFamilies(), cb.charFormat().fontFamilies()) << i << " " << k;
            EXPECT_EQ(ca.charFormat().fontPointSize(), cb.charFormat().fontPointSize()) << i << " " << k;
        }
    }
    deferred.realize(0, deferred.document()->characterCount());
    EXPECT_FALSE(deferred.hasDeferredFormats());
    EXPECT_EQ(deferred.content(), full.content());
}
