#include <gtest/gtest.h>

#include "DocumentTestSupport.h"
#include "documents/Detection.h"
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
        s.setFontBox(c.fontBox);
        s.setSizeBox(QStringLiteral("30"));
        s.setSourceChoice(2);
        s.setTargetChoice(3);
        s.fontCheckPending = true;
        Detected d = Detected::Empty;
        switch (c.op) {
        case Op::Detect:
            editor.setText(c.text);
            s.workText = c.text;
            d = DetectLoadedDocument(s);
            break;
        case Op::Load:
            s.workText = c.text;
            d = LoadDecodedText(s);
            break;
        case Op::Plain:
            s.workText = c.text;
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
        EXPECT_EQ(s.sourceChoice(), c.source);
        // The font check, and the plain-text load where it falls back to the font,
        // keep the target choice; every other detection clears it.
        const bool fontOnly = c.op == Op::FontCheck || (c.op == Op::Plain && QByteArray(c.what).contains("no marker"));
        const bool clears = !fontOnly;
        EXPECT_EQ(s.targetChoice(), clears ? -1 : 3);
        EXPECT_FALSE(s.fontCheckPending);
        if (!c.fontBoxAfter.isEmpty()) EXPECT_EQ(s.fontBox(), c.fontBoxAfter);
        if (!c.sizeBoxAfter.isEmpty()) EXPECT_EQ(s.sizeBox(), c.sizeBoxAfter);
        if (c.op == Op::Detect) EXPECT_EQ(s.sizeBox(), QStringLiteral("30"));  // never touched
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
        s.setSourceChoice(2);
        s.setTargetChoice(3);
        s.fontCheckPending = true;
        s.workText.clear();
        const Detected d = op == 0 ? DetectLoadedDocument(s) : op == 1 ? LoadDecodedText(s) : Change(s, QString());
        EXPECT_EQ(d, Detected::Empty);
        EXPECT_EQ(s.sourceChoice(), 2);
        EXPECT_EQ(s.targetChoice(), 3);
        EXPECT_FALSE(s.fontCheckPending);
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
    EXPECT_EQ(s.sourceChoice(), -1);
    s.fontCheckPending = true;
    EXPECT_EQ(CheckEditorFont(s), Detected::BZD);
    EXPECT_EQ(s.sourceChoice(), 0);
    EXPECT_FALSE(s.fontCheckPending);
    // An empty editor consumes the flag without classifying.
    editor.clear();
    s.fontCheckPending = true;
    s.setSourceChoice(-1);
    EXPECT_EQ(CheckEditorFont(s), Detected::Empty);
    EXPECT_FALSE(s.fontCheckPending);
    EXPECT_EQ(s.sourceChoice(), -1);
}

TEST(Detection, DecodedTibetanIsShownInFontSwitchedRuns) {
    Session s;
    s.workText = QStringLiteral("ཀ་中a");
    ASSERT_EQ(LoadDecodedText(s), Detected::Himalaya);
    const StyledText t = s.editor().content();
    EXPECT_EQ(t.formatAt(0).font, kHimalayaFont);
    EXPECT_EQ(t.formatAt(0).size, 24);
    EXPECT_EQ(t.formatAt(2).font, kSongTi);
    EXPECT_EQ(t.formatAt(2).size, 12);
    EXPECT_EQ(t.formatAt(3).font, kTahoma);
}
