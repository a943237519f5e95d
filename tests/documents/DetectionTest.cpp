#include <gtest/gtest.h>

#include "DocumentTestSupport.h"
#include "documents/Detection.h"
#include "documents/OpenFile.h"
#include "engine/TextRoute.h"
#include "session/Session.h"
#include "text/Encodings.h"

// Cases leave their trailing "not checked" fields out.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace varnel;

namespace {

enum class Op { Detect, Load, Change, Plain, FontCheck };

const char* OpName(Op op) {
    switch (op) {
    case Op::Detect: return "DetectLoadedDocument";
    case Op::Load: return "LoadDecodedText";
    case Op::Change: return "Change";
    case Op::Plain: return "LoadPlainText";
    case Op::FontCheck: return "CheckEditorFont";
    }
    return "";
}

QString Repeat(const char* s, int n) { return QString::fromUtf8(s).repeated(n); }

struct Case {
    const char* what;
    Op op;
    QString text;
    QString editorFont = QStringLiteral("Microsoft Himalaya");  // the editor's font before
    QString fontBox = QStringLiteral("Microsoft Himalaya");     // the font box before
    Detected detected = Detected::None;
    int source = -1;          // the source choice after (before: 2)
    QString fontBoxAfter;     // empty: not checked
    QString sizeBoxAfter;     // empty: not checked
    QString textFont;         // font of the editor's first character after; empty: not checked
    double textSize = 0;      // its size; 0: not checked
};

}  // namespace

// Every case starts with source 2 (FZ) and target 3 (HG) chosen, so that the clearing
// step and "the earlier choice stays" are both visible.
TEST(Detection, TableOfCases) {
    const QString hima = kHimalayaFont;
    const QString a500 = Repeat("a", 500);
    const QList<Case> cases = {
        // Unicode Tibetan beats every marker; a Dedris font beats Unicode Tibetan.
        {"tibetan beats HG marker", Op::Load, QStringLiteral("ཀ娥"), hima, hima, Detected::Himalaya, 4, hima, "24", hima, 24},
        {"dedris font first (detect)", Op::Detect, QStringLiteral("ཀ娥"), hima, "Ededris-a", Detected::Sambhota, 5, "Ededris-a"},
        {"dedris font first (change)", Op::Change, QStringLiteral("ཀ娥"), hima, "Dedris-b", Detected::Sambhota, 5, "Dedris-b"},
        {"dedris editor font: text kept, Sambhota", Op::Load, QStringLiteral("kha"), "Ededris-a", hima, Detected::Sambhota, 5, "Ededris-a", "", "Ededris-a"},
        // The HG and FZ markers: whole text for LoadDecodedText, prefix for the others.
        {"HG marker as 501st, decoded", Op::Load, a500 + u'娥', hima, hima, Detected::HG, 3, "JBHGZWBZ", "24", "JBHGZWBZ", 24},
        {"HG marker as 501st, detect", Op::Detect, a500 + u'娥', hima, hima, Detected::None, -1, hima},
        {"HG marker as 501st, change", Op::Change, a500 + u'娥', hima, hima, Detected::None, -1, kSongTi, "12"},
        {"FZ marker", Op::Load, QStringLiteral("＃碍"), hima, hima, Detected::FZ, 2, QStringLiteral("方正藏文新白体"), "22", QStringLiteral("方正藏文新白体"), 22},
        {"HG before FZ", Op::Detect, QStringLiteral("＃娥"), hima, hima, Detected::HG, 3, "JBHGZWBZ"},
        // BZD: "﹀" counts only for LoadDecodedText and Change; "︽" after the prefix only
        // for DetectLoadedDocument.
        {"closing BZD marker, decoded", Op::Load, QStringLiteral("俺﹀"), hima, hima, Detected::BZD, 0, "BZDBT", "12", "BZDBT", 12},
        {"closing BZD marker, change", Op::Change, QStringLiteral("俺﹀"), hima, hima, Detected::BZD, 0, "BZDBT", "12"},
        {"closing BZD marker, detect", Op::Detect, QStringLiteral("俺﹀"), hima, hima, Detected::None, -1, hima},
        {"tsheg after the prefix, detect", Op::Detect, a500 + u'︽', hima, hima, Detected::BZD, 0, "BZDBT"},
        {"tsheg after the prefix, decoded", Op::Load, a500 + u'︽', hima, hima, Detected::None, -1, hima, "12", kSongTi, 12},
        {"tsheg after the prefix, change", Op::Change, a500 + u'︽', hima, hima, Detected::None, -1, kSongTi, "12"},
        // The first double-byte marker decides for LoadDecodedText.
        {"comma then tsheg, decoded", Op::Load, QStringLiteral("，俺︽"), hima, hima, Detected::Chinese, -1, kSongTi, "12", kSongTi, 12},
        {"comma then tsheg, change", Op::Change, QStringLiteral("，俺︽"), hima, hima, Detected::BZD, 0, "BZDBT", "12"},
        {"comma then tsheg, detect", Op::Detect, QStringLiteral("，俺︽"), hima, hima, Detected::BZD, 0, "BZDBT"},
        // The TY marker beats BZD wherever it is in the prefix.
        {"TY marker after BZD markers, decoded", Op::Load, QStringLiteral("︽﹀丂"), hima, hima, Detected::TY, 1, "CHINATIBET", "12", "CHINATIBET", 12},
        {"TY marker after BZD markers, detect", Op::Detect, QStringLiteral("︽﹀丂"), hima, hima, Detected::TY, 1, "CHINATIBET"},
        {"TY marker after BZD markers, change", Op::Change, QStringLiteral("︽﹀丂"), hima, hima, Detected::TY, 1, "CHINATIBET", "12"},
        {"GB2312 character is no TY marker", Op::Load, QStringLiteral("啊"), hima, hima, Detected::None, -1, hima, "12", kSongTi, 12},
        // Edges of the Tibetan class.
        {"U+0FCF is not Tibetan", Op::Load, QString(QChar(0x0FCF)), hima, hima, Detected::None, -1, hima, "12"},
        {"U+0FCE is Tibetan", Op::Detect, QString(QChar(0x0FCE)), hima, hima, Detected::Himalaya, 4, hima},
        // Nothing recognised.
        {"ASCII, decoded: font box keeps the editor's font", Op::Load, QStringLiteral("abc"), "BZDBT", hima, Detected::None, -1, "BZDBT", "12", kSongTi, 12},
        {"ASCII, detect: the editor's font", Op::Detect, QStringLiteral("abc"), "Arial", hima, Detected::None, -1, "Arial"},
        // Plain code page 936 text: markers first, then the editor's font.
        {"plain BZD text at start", Op::Plain, QStringLiteral("俺︽俺"), hima, hima, Detected::BZD, 0, "BZDBT", "12", "BZDBT", 12},
        {"plain Chinese text", Op::Plain, QStringLiteral("中文。"), hima, hima, Detected::Chinese, -1, kSongTi, "12", kSongTi, 12},
        {"plain text, no marker, legacy font", Op::Plain, QStringLiteral("中文"), "CHINATIBET", hima, Detected::TY, 1, "CHINATIBET", "", "CHINATIBET"},
        {"plain text, no marker, Himalaya font", Op::Plain, QStringLiteral("中文"), hima, hima, Detected::None, 2, hima, "12", kSongTi, 12},
        {"plain text, Dedris font", Op::Plain, QStringLiteral("ka"), "Dedris-c", hima, Detected::Sambhota, 5, "Dedris-c", "", "Dedris-c"},
        // The font check classifies the editor's font with the seven rules.
        {"font check, TY font", Op::FontCheck, QStringLiteral("abc"), "TIBETBT", hima, Detected::TY, 1, "TIBETBT"},
        {"font check, HG variant", Op::FontCheck, QStringLiteral("abc"), "A-Tibetan", hima, Detected::HG, 3, "A-Tibetan"},
        {"font check, unknown font keeps the source", Op::FontCheck, QStringLiteral("abc"), "Arial", hima, Detected::None, 2, "Arial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(OpName(c.op)) + ": " + c.what);
        CharFormat start;
        start.font = c.editorFont;
        start.size = 24;
        StyledBox editor(start);
        Session s(&editor);
        s.doc.setFontBox(c.fontBox);
        s.doc.setSizeBox(QStringLiteral("30"));
        s.choices.setSource(Encoding::FZ);
        s.choices.setTarget(Encoding::HG);
        s.doc.fontCheckPending = true;
        Detected d = Detected::Empty;
        switch (c.op) {
        case Op::Detect:
            editor.setText(c.text);
            s.doc.workText = c.text;
            d = DetectLoadedDocument(s);
            break;
        case Op::Load:
            s.doc.workText = c.text;
            d = LoadDecodedText(s);
            break;
        case Op::Plain:
            s.doc.workText = c.text;
            d = LoadPlainText(s);
            break;
        case Op::Change:
            d = Change(s, c.text);
            break;
        case Op::FontCheck:
            editor.setText(c.text);
            d = CheckEditorFont(s);
            break;
        }
        EXPECT_EQ(DetectedName(d), DetectedName(c.detected));
        EXPECT_EQ(s.choices.source(), Choice(c.source));
        // The font check, and the plain-text load where it falls back to the font,
        // keep the target choice; every other detection clears it.
        const bool fontOnly = c.op == Op::FontCheck || (c.op == Op::Plain && QByteArray(c.what).contains("no marker"));
        const bool clears = !fontOnly;
        EXPECT_EQ(s.choices.target(), Choice(clears ? -1 : 3));
        EXPECT_FALSE(s.doc.fontCheckPending);
        if (!c.fontBoxAfter.isEmpty()) EXPECT_EQ(s.doc.fontBox(), c.fontBoxAfter);
        if (!c.sizeBoxAfter.isEmpty()) EXPECT_EQ(s.doc.sizeBox(), c.sizeBoxAfter);
        if (c.op == Op::Detect) EXPECT_EQ(s.doc.sizeBox(), QStringLiteral("30"));  // never touched
        if (c.op == Op::Load || c.op == Op::Plain) EXPECT_EQ(editor.text(), c.text);
        if (!c.textFont.isEmpty()) {
            const CharFormat f = editor.content().formatAt(0);
            EXPECT_EQ(f.font, c.textFont);
            if (c.textSize > 0) EXPECT_EQ(f.size, c.textSize);
        }
    }
}

TEST(Detection, EmptyTextOnlyClearsThePendingCheck) {
    for (int op = 0; op < 3; ++op) {
        Session s;
        s.choices.setSource(Encoding::FZ);
        s.choices.setTarget(Encoding::HG);
        s.doc.fontCheckPending = true;
        s.doc.workText.clear();
        const Detected d = op == 0 ? DetectLoadedDocument(s) : op == 1 ? LoadDecodedText(s) : Change(s, QString());
        EXPECT_EQ(d, Detected::Empty);
        EXPECT_EQ(s.choices.source(), Encoding::FZ);
        EXPECT_EQ(s.choices.target(), Encoding::HG);
        EXPECT_FALSE(s.doc.fontCheckPending);
    }
}

TEST(Detection, FontCheckActsOnceAfterAnOpenOrPaste) {
    CharFormat f;
    f.font = QStringLiteral("BZDBT");
    f.size = 12;
    StyledBox editor(f);
    Session s(&editor);
    editor.setText(QStringLiteral("abc"));
    EXPECT_EQ(CheckEditorFont(s), Detected::Empty);  // nothing pending: ordinary typing
    EXPECT_EQ(s.choices.source(), std::nullopt);
    s.doc.fontCheckPending = true;
    EXPECT_EQ(CheckEditorFont(s), Detected::BZD);
    EXPECT_EQ(s.choices.source(), Encoding::BZD);
    EXPECT_FALSE(s.doc.fontCheckPending);
    // An empty editor consumes the flag without classifying.
    editor.clear();
    s.doc.fontCheckPending = true;
    s.choices.setSource(std::nullopt);
    EXPECT_EQ(CheckEditorFont(s), Detected::Empty);
    EXPECT_FALSE(s.doc.fontCheckPending);
    EXPECT_EQ(s.choices.source(), std::nullopt);
}

TEST(Detection, DecodedTibetanIsShownInFontSwitchedRuns) {
    Session s;
    s.doc.workText = QStringLiteral("ཀ་中a");
    ASSERT_EQ(LoadDecodedText(s), Detected::Himalaya);
    const StyledText t = s.editor().content();
    EXPECT_EQ(t.formatAt(0).font, kHimalayaFont);
    EXPECT_EQ(t.formatAt(0).size, 24);
    EXPECT_EQ(t.formatAt(2).font, kSongTi);
    EXPECT_EQ(t.formatAt(2).size, 12);
    EXPECT_EQ(t.formatAt(3).font, kTahoma);
}

namespace {

// A Tibetan passage in each legacy encoding, as the converter writes it.
QString Legacy(Encoding e) {
    const QString tibetan = QStringLiteral("བཀྲ་ཤིས་བདེ་ལེགས། ང་ཚོས་བོད་ཀྱི་ཡིག་ཆ་ཀློག་གི་ཡོད། "
                                           "དེ་རིང་གནམ་གཤིས་ཡག་པོ་འདུག\r\n");
    QString out;
    EXPECT_TRUE(RunTextRoute(tibetan.repeated(3), Encoding::Himalaya, e, TextMode::Plain, [&](QStringView p) { out += p; }));
    return out;
}

Detected DetectIn(Op op, const QString& text) {
    Session s;
    s.doc.workText = text;
    switch (op) {
    case Op::Detect:
        s.editor().setText(text);
        return DetectLoadedDocument(s);
    case Op::Load: return LoadDecodedText(s);
    case Op::Plain: return LoadPlainText(s);
    case Op::Change: return Change(s, text);
    case Op::FontCheck: break;
    }
    return Detected::Empty;
}

}  // namespace

// Where the marker rules find nothing, or find Unicode Tibetan that is a small part of
// the text, the table that explains most of the text decides; where no table explains
// most of it, the rules' answer stands.
TEST(Detection, TablesDecideWhereTheRulesFindLittle) {
    QString fzAn = Legacy(Encoding::FZ);
    ASSERT_TRUE(fzAn.contains(u'＃'));
    fzAn.replace(u'＃', u'安');  // an FZ text whose tsheg is written 安
    // A legacy text with a stack another converter left as Unicode in its first line.
    auto withUnicodeStack = [](Encoding e) { return QStringLiteral("\u0F40\u0FB5") + Legacy(e); };
    struct Case {
        const char* what;
        QString text;
        Detected detected;
    };
    const QList<Case> cases = {
        {"FZ, tsheg 安", fzAn, Detected::FZ},
        {"BZD, a Unicode stack first", withUnicodeStack(Encoding::BZD), Detected::BZD},
        {"TY, a Unicode stack first", withUnicodeStack(Encoding::TY), Detected::TY},
        {"HG, a Unicode stack first", withUnicodeStack(Encoding::HG), Detected::HG},
        // Chinese reads as no known Tibetan through any table.
        {"Chinese without markers", QStringLiteral("我们在这里学习和生活已经很多年了大家都很好\r\n").repeated(4), Detected::None},
        // Unicode Tibetan in a mostly English text: no table explains the rest.
        {"Tibetan among English", QStringLiteral("The greeting བཀྲ་ཤིས་ means good fortune in Tibetan."), Detected::Himalaya},
        // Too little text to tell: the rules' answer stands.
        {"a short legacy text", Legacy(Encoding::FZ).left(3).replace(u'＃', u'安'), Detected::None},
    };
    for (const Case& c : cases) {
        for (Op op : {Op::Detect, Op::Load, Op::Plain, Op::Change}) {
            SCOPED_TRACE(std::string(OpName(op)) + ": " + c.what);
            EXPECT_EQ(DetectedName(DetectIn(op, c.text)), DetectedName(c.detected));
        }
    }
    // The decided encoding is applied as a marker's would be.
    Session s;
    s.doc.workText = fzAn;
    ASSERT_EQ(LoadDecodedText(s), Detected::FZ);
    EXPECT_EQ(s.choices.source(), Encoding::FZ);
    EXPECT_EQ(s.doc.fontBox(), QStringLiteral("方正藏文新白体"));
    EXPECT_EQ(s.editor().content().formatAt(0).font, QStringLiteral("方正藏文新白体"));
}

// A document's fonts decide where its text does not: a Dedris document whose first
// character is a space in another font, and legacy codes without markers set in their
// font. Unicode Tibetan in a Himalaya font is no evidence for the rest of the text.
TEST(Detection, FontsDecideForADocument) {
    CharFormat calibri, dedrisA, dedrisB, bzd, hima;
    calibri.font = QStringLiteral("Calibri");
    dedrisA.font = QStringLiteral("Dedris-a");
    dedrisB.font = QStringLiteral("Dedris-b");
    bzd.font = QStringLiteral("BZDBT");
    hima.font = kHimalayaFont;
    struct Case {
        const char* what;
        QList<StyledRun> runs;
        Detected detected;
        QString fontBox;
    };
    const QList<Case> cases = {
        {"Dedris, a space in Calibri first",
         {{QStringLiteral(" "), calibri}, {QStringLiteral("!- $- %- "), dedrisA}, {QStringLiteral("?,"), dedrisB},
          {QStringLiteral("!- $-"), dedrisA}},
         Detected::Sambhota, QStringLiteral("Dedris-a")},
        {"Dedris in a Latin document", {{QStringLiteral("Notes on the text, and a word: "), calibri}, {QStringLiteral("!-"), dedrisA}},
         Detected::None, QStringLiteral("Calibri")},
        {"legacy codes in their font", {{QStringLiteral(" "), calibri}, {QStringLiteral("中文字"), bzd}}, Detected::BZD,
         QStringLiteral("BZDBT")},
        {"Latin in the Himalaya font", {{QStringLiteral("abc def"), hima}}, Detected::None, kHimalayaFont},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        StyledText doc;
        for (const StyledRun& r : c.runs) doc.append(r.text, r.format);
        s.editor().setContent(doc);
        s.doc.workText = s.editor().text();
        EXPECT_EQ(DetectedName(DetectLoadedDocument(s)), DetectedName(c.detected));
        EXPECT_EQ(s.doc.fontBox(), c.fontBox);
        EXPECT_EQ(s.choices.source(), EncodingByCode(DetectedName(c.detected)));
    }
}

// The Word-made Dedris document opens as Sambhota although its first character, a
// space, is set in Calibri.
TEST(Detection, WordDedrisDocumentOpensAsSambhota) {
    Session s;
    const OpenOutcome r = OpenDocumentFile(s, QStringLiteral(VARNEL_TEST_DATA "/rtf/word-dedris.rtf"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(DetectedName(r.detected), QStringLiteral("Sambhota"));
    EXPECT_EQ(s.choices.source(), Encoding::Sambhota);
    EXPECT_EQ(s.doc.fontBox(), QStringLiteral("Dedris-a"));
}

// An ASCII text that reads as Extended Wylie is EWTS where nothing else decides, when a
// file is opened (a paste keeps its answer); English and other Latin text never is.
TEST(Detection, ExtendedWylieTextIsNamedAndEnglishIsNot) {
    struct Case {
        const char* what;
        QString text;
        Detected detected;
    };
    const QString wylie = QStringLiteral("bkra shis bde legs/ nga rang bod pa yin/ g.yu sgron dang rdo rje 'dzin pa'i "
                                         "bsam pa/\r\n");
    const QList<Case> cases = {
        {"Wylie prose", wylie.repeated(3), Detected::EWTS},
        {"Wylie with a Sanskrit stack and shads", QStringLiteral("@#/_/rgya gar skad du/_Ar+ya dz+nyA na/ sangs "
                                                                 "rgyas la phyag 'tshal lo//\r\n"),
         Detected::EWTS},
        {"English prose", QStringLiteral("The cat sat on the mat, and then it went to sleep in the sun.\r\n").repeated(3),
         Detected::None},
        {"English of short words", QStringLiteral("I am here on the sea and so is he; go to bed\r\n"), Detected::None},
        {"an English list", QStringLiteral("milk\r\nbread\r\neggs\r\nbutter\r\ntea\r\n"), Detected::None},
        {"numbers and marks", QStringLiteral("1 2 3 / 4 5 6 / 7 8 9 /\r\n"), Detected::None},
        {"too few words", QStringLiteral("bkra shis\r\n"), Detected::None},
        {"Wylie with a Tibetan letter", wylie + QStringLiteral("ཀ"), Detected::Himalaya},
    };
    for (const Case& c : cases) {
        for (Op op : {Op::Detect, Op::Load, Op::Plain}) {
            SCOPED_TRACE(std::string(OpName(op)) + ": " + c.what);
            EXPECT_EQ(DetectedName(DetectIn(op, c.text)), DetectedName(c.detected));
        }
    }
    EXPECT_EQ(DetectIn(Op::Change, wylie), Detected::None);
    // Opened as a file, the text is set in the Extended Wylie font.
    Session s;
    const OpenOutcome o = OpenDocumentBytes(s, wylie.toLatin1(), QStringLiteral("w.txt"), OpenOptions::CommandLine());
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.detected, Detected::EWTS);
    EXPECT_EQ(s.editor().content().formatAt(0).font, CanonicalFont(Encoding::EWTS));
}
