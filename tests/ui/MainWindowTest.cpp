// The main window under the offscreen platform: sidebar commands, the conversion
// panel, the confirmation, language switching, progress, layout and screenshots.
#include "WindowTest.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "session/Steps.h"
#include "ui/BackgroundWork.h"

using namespace varnel;
using namespace varnel::ui;
using namespace varnel::ui::test;

// Default state of a fresh window: title, frameless flag, the 797x572 design size that the layout
// test scales from, Tibetan interface and captions, hidden panels and strip, and the default font.
TEST_F(MainWindowTest, StartsInTibetanWithPanelsHidden) {
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Varnel"));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->size(), QSize(797, 572));
    EXPECT_EQ(s().status.language(), Language::Tibetan);
    EXPECT_EQ(w->sidebarRow(Command::Open)->caption()->text(), QStringLiteral("ཡིག་ཆ་ཁ་ཕྱེ།"));
    EXPECT_EQ(w->languageOption(0)->caption()->text(), QStringLiteral("བོད་ཡིག"));
    EXPECT_EQ(w->languageOption(1)->caption()->text(), QStringLiteral("རྒྱ་ཡིག"));
    EXPECT_TRUE(w->languageOption(0)->isChecked());
    EXPECT_FALSE(w->conversionPanel()->isVisible());
    EXPECT_FALSE(w->extensionPanel()->isVisible());
    EXPECT_FALSE(w->progressStrip()->isVisible());
    EXPECT_EQ(w->fontBox()->currentText(), QStringLiteral("Microsoft Himalaya"));
    // New text in the editor is navy.
    EXPECT_EQ(w->box().insertionFormat().color, kNavy);
}

// A second window is built and a full convert is run; the clipboard must still hold the outside
// text, so neither building a window nor the route writes to it.
TEST_F(MainWindowTest, ClipboardIsLeftAlone) {
    QApplication::clipboard()->setText(QStringLiteral("copied elsewhere"));
    MainWindow other;
    // Any information message from the second window is swallowed instead of being shown.
    other.informationBox = [](const QString&, const QString&) {};
    LoadUnicode(QStringLiteral("ཀ་ཁ་ག"));
    w->RunSidebarCommand(Command::Extension);
    w->RunSidebarCommand(Command::Convert);
    s().choices.setTarget(Encoding::BZD);
    w->ConvertCommand();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("copied elsewhere"));
}

// With nothing loaded, Convert opens a file dialog instead of the panel; each dialog is answered
// ahead of time so the test never blocks.
TEST_F(MainWindowTest, ConvertWithEmptyEditorOpensADocument) {
    QString title;
    AnswerNext<QFileDialog>([&](QFileDialog* d) {
        title = d->windowTitle();
        d->reject();
    });
    w->RunSidebarCommand(Command::Convert);
    // The dialog title follows the interface language: status text 1 in Tibetan, then the Chinese
    // title after switching to option 1.
    EXPECT_EQ(title, s().status.text(1));
    w->selectLanguage(1);
    AnswerNext<QFileDialog>([&](QFileDialog* d) {
        title = d->windowTitle();
        d->reject();
    });
    w->RunSidebarCommand(Command::Convert);
    EXPECT_EQ(title, QStringLiteral("打开文件"));
    EXPECT_FALSE(w->conversionPanel()->isVisible());
}

// Before each of the five commands a message, both panels and the progress strip are shown;
// afterwards the status holds the blank " ", and each panel is visible only after its own command.
TEST_F(MainWindowTest, EveryCommandBlanksTheStatusAndHidesThePanels) {
    LoadUnicode(QStringLiteral("ཀ་ཁ་ག\r\nང་ཅ"));
    for (Command c : {Command::Convert, Command::Extension, Command::Sort, Command::Open, Command::Save}) {
        s().status.showMessage(49);
        w->conversionPanel()->show();
        w->extensionPanel()->show();
        s().progress.show();
        // Open and Save show a file dialog; rejecting it in advance keeps the loop from stopping
        // there.
        if (c == Command::Open || c == Command::Save) AnswerNext<QFileDialog>([](QFileDialog* d) { d->reject(); });
        w->RunSidebarCommand(c);
        EXPECT_EQ(s().status.shown(), QStringLiteral(" ")) << int(c);
        EXPECT_EQ(w->conversionPanel()->isVisible(), c == Command::Convert) << int(c);
        EXPECT_EQ(w->extensionPanel()->isVisible(), c == Command::Extension) << int(c);
        // The strip shows only while work goes on: it is gone after the sort too.
        EXPECT_FALSE(w->progressStrip()->isVisible()) << int(c);
    }
}

// Convert stores the selection (start 2, length 3) as workText with selectionOnly set, clears a
// target chosen earlier, and detects the source.
TEST_F(MainWindowTest, ConvertRecordsTheSelectionAndClearsTheTarget) {
    LoadUnicode(QStringLiteral("ཀ་ཁ་ག་ང"));
    s().choices.setTarget(Encoding::TY);
    w->box().setSelection(2, 3);
    w->RunSidebarCommand(Command::Convert);
    EXPECT_TRUE(s().choices.selectionOnly);
    EXPECT_EQ(s().doc.workText, QStringLiteral("ཁ་ག"));
    EXPECT_EQ(s().choices.target(), std::nullopt);
    EXPECT_EQ(s().choices.source(), Encoding::Himalaya);
    const ConversionPanel* p = w->conversionPanel();
    EXPECT_TRUE(p->row(ConversionPanel::Side::Source, Encoding::Himalaya)->radio->isChecked());
    // The chosen source row's caption loses the grey background that every target caption keeps
    // while no target is chosen.
    EXPECT_NE(p->row(ConversionPanel::Side::Source, Encoding::Himalaya)->caption->background(), Bgr(0xE0E0E0));
    for (const ConversionPanel::Row& r : p->rows()) {
        if (r.side == ConversionPanel::Side::Target && r.caption) {
            EXPECT_EQ(r.caption->background(), Bgr(0xE0E0E0));
        }
    }

    // An empty selection converts the whole document again.
    w->box().setSelection(0, 0);
    w->RunSidebarCommand(Command::Convert);
    EXPECT_FALSE(s().choices.selectionOnly);
    EXPECT_EQ(s().doc.workText, QStringLiteral("ཀ་ཁ་ག་ང"));
}

// Rows, lists, tick boxes, the variant box and the close icon each write their choice into the
// session's choices.
TEST_F(MainWindowTest, RowClicksCheckBoxesAndTheDedrisBox) {
    LoadUnicode(QStringLiteral("ཀ"));
    w->RunSidebarCommand(Command::Convert);
    ConversionPanel* p = w->conversionPanel();
    // A click anywhere on a row selects its option.
    Click(p->row(ConversionPanel::Side::Target, Encoding::Sambhota)->area, QPoint(5, 5));
    EXPECT_EQ(s().choices.target(), Encoding::Sambhota);
    // The variant box is shown only while Sambhota is the target; choosing BZD hides it.
    EXPECT_TRUE(p->dedrisBox()->isVisible());
    Click(p->row(ConversionPanel::Side::Target, Encoding::BZD)->area);
    EXPECT_EQ(s().choices.target(), Encoding::BZD);
    EXPECT_FALSE(p->dedrisBox()->isVisible());
    EXPECT_TRUE(p->row(ConversionPanel::Side::Target, Encoding::BZD)->radio->isChecked());
    EXPECT_FALSE(p->row(ConversionPanel::Side::Target, Encoding::Sambhota)->radio->isChecked());
    Click(p->row(ConversionPanel::Side::Source, Encoding::TY)->area);
    EXPECT_EQ(s().choices.source(), Encoding::TY);
    // The seventh row's list offers the other encodings; picking one chooses it, and a
    // click on the row chooses the one the list shows.
    const ConversionPanel::Row* other = p->row(ConversionPanel::Side::Target, Encoding::EWTS);
    // The seventh row carries a list of seven other encodings, named by their status texts;
    // entries 5 and 6 are EWTS and ACIP.
    ASSERT_TRUE(other && other->others);
    EXPECT_EQ(other->others->count(), 7);
    EXPECT_EQ(other->others->itemText(5), s().status.text(EncodingDisplayLine(Encoding::EWTS)));
    EXPECT_EQ(other->others->itemText(6), s().status.text(EncodingDisplayLine(Encoding::ACIP)));
    other->others->setCurrentIndex(5);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's pick
    // would emit it.
    Q_EMIT other->others->activated(5);
    EXPECT_EQ(s().choices.target(), Encoding::EWTS);
    EXPECT_TRUE(other->radio->isChecked());
    EXPECT_FALSE(p->row(ConversionPanel::Side::Target, Encoding::BZD)->radio->isChecked());
    Click(p->row(ConversionPanel::Side::Target, Encoding::BZD)->area);
    // Moving the list without activating it chooses nothing; the later row click then chooses what
    // the list shows at index 2, Sambhota1.
    other->others->setCurrentIndex(2);
    Click(other->area, QPoint(5, 5));
    EXPECT_EQ(s().choices.target(), Encoding::Sambhota1);
    // Set from the session side, the row's radio and list follow the choice: TCRC shows at index
    // 4.
    s().choices.setSource(Encoding::TCRC);
    const ConversionPanel::Row* otherSource = p->row(ConversionPanel::Side::Source, Encoding::TCRC);
    EXPECT_TRUE(otherSource->radio->isChecked());
    EXPECT_EQ(otherSource->others->currentIndex(), 4);
    Click(p->row(ConversionPanel::Side::Source, Encoding::TY)->area);
    // Ticking the second option while the first is ticked leaves only the second.
    Click(p->separateScripts());
    EXPECT_TRUE(s().choices.separateScripts());
    Click(p->separateEncodings());
    EXPECT_TRUE(s().choices.separateEncodings());
    EXPECT_FALSE(s().choices.separateScripts());
    EXPECT_FALSE(p->separateScripts()->isChecked());
    EXPECT_TRUE(p->separateEncodings()->isChecked());
    Click(p->separateEncodings());  // unticking changes nothing else
    EXPECT_FALSE(s().choices.separateEncodings());
    EXPECT_FALSE(s().choices.separateScripts());
    // The variant box writes the Session.
    s().choices.setTarget(Encoding::Sambhota);
    // Emitted by hand as for the list above, since setting the index does not emit textActivated.
    p->dedrisBox()->setCurrentIndex(1);
    Q_EMIT p->dedrisBox()->textActivated(p->dedrisBox()->currentText());
    EXPECT_EQ(s().choices.dedrisVariant(), DedrisVariant::Dedris);
    // Either close icon hides the panel.
    Click(p->closeIcon());
    EXPECT_FALSE(p->isVisible());
}

// Continue with no target shows one information box, recorded in boxes as title|text and given in
// the current language, and leaves the panel open; a target equal to the source closes it, shows
// message 49 and leaves the text as it was.
TEST_F(MainWindowTest, NoTargetOrSameEncoding) {
    LoadUnicode(QStringLiteral("ཀ་ཁ"));
    w->RunSidebarCommand(Command::Convert);
    Click(w->conversionPanel()->continueButton()->area());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], s().status.text(74) + u'|' + s().status.text(75));
    EXPECT_EQ(boxes[0], QStringLiteral("གསལ་བརྡ།|དགོས་པའི་ཡི་གེའི་རིགས་འདེམས་རོགས།"));
    w->selectLanguage(1);
    Click(w->conversionPanel()->continueButton()->area());
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1], QStringLiteral("提示|请选择目标编码类型！"));
    EXPECT_TRUE(w->conversionPanel()->isVisible());
    s().choices.setTarget(Encoding::Himalaya);
    w->ConvertCommand();
    EXPECT_FALSE(w->conversionPanel()->isVisible());
    EXPECT_EQ(s().status.messageLine(), 49);
    EXPECT_EQ(w->statusLine()->text(), s().status.text(49));
    EXPECT_EQ(w->box().text(), QStringLiteral("ཀ་ཁ"));
}

// For each source, target and separateEncodings case, a Latin document with the font box set to
// kHimalaya either raises the confirmation or does not; Cancel closes it and leaves the text
// untouched.
TEST_F(MainWindowTest, ConfirmationFlow) {
    struct Case {
        Encoding source, target;
        bool separateEncodings;
        bool asks;
    };
    // The document is in a Unicode font: it fits neither BZD nor TY.
    const Case cases[] = {{Encoding::BZD, Encoding::Himalaya, false, true},
                          {Encoding::BZD, Encoding::Himalaya, true, false},
                          {Encoding::BZD, Encoding::TY, true, true},
                          {Encoding::TY, Encoding::Himalaya, true, false}};
    for (const Case& c : cases) {
        // The fixture's SetUp runs again so each case starts from its own window.
        SetUp();
        const QString doc = QStringLiteral("abc\r\nxyz");
        w->box().setText(doc);
        w->RunSidebarCommand(Command::Convert);
        s().choices.setSource(c.source);
        s().choices.setTarget(c.target);
        s().choices.setSeparateEncodings(c.separateEncodings);
        s().doc.setFontBox(QStringLiteral("Microsoft Himalaya"));
        w->ConvertCommand();
        const bool shown = w->confirmDialog() && w->confirmDialog()->isVisible();
        // A failure names the pair through PairCode and the separateEncodings flag.
        EXPECT_EQ(shown, c.asks) << PairCode(c.source, c.target).toStdString() << " " << c.separateEncodings;
        EXPECT_FALSE(w->conversionPanel()->isVisible());
        if (shown) {
            ConfirmDialog* d = w->confirmDialog();
            EXPECT_EQ(d->windowTitle(), s().status.text(28));
            EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
            // The dialog quotes the font box name.
            EXPECT_EQ(d->fontLabel()->text(), QStringLiteral("\"Microsoft Himalaya\""));
            EXPECT_EQ(d->questionFirst()->text(), s().status.text(43));
            EXPECT_EQ(d->continueButton()->caption()->text(), s().status.text(47));
            EXPECT_EQ(d->cancelButton()->caption()->text(), s().status.text(50));
            Click(d->cancelButton()->area());
            EXPECT_FALSE(d->isVisible());
            EXPECT_EQ(w->box().text(), doc);
        }
    }
}

// Unicode text under a non-Unicode font with BZD as target raises the question; Continue runs the
// route once and gives text without Tibetan.
TEST_F(MainWindowTest, ConfirmationContinueRunsTheRouteOnce) {
    // Unicode text called BZD by mistake: Continue converts it anyway.
    const QString doc = QStringLiteral("ཀ་ཁ་ག");
    w->box().setText(doc);
    w->RunSidebarCommand(Command::Convert);
    s().choices.setSource(Encoding::Himalaya);
    s().choices.setTarget(Encoding::BZD);
    s().doc.setFontBox(QStringLiteral("Arial"));  // not a Unicode Tibetan font
    w->ConvertCommand();
    ASSERT_TRUE(w->confirmDialog() && w->confirmDialog()->isVisible());
    // A second Convert while the question is open asks again; nothing runs yet.
    w->RunSidebarCommand(Command::Convert);
    s().choices.setTarget(Encoding::BZD);
    w->ConvertCommand();
    EXPECT_EQ(w->box().text(), doc);
    int finished = 0;
    // Counting commandFinished shows the route ran once for the Continue click, not once per
    // Convert.
    QObject::connect(w.get(), &MainWindow::commandFinished, [&] { ++finished; });
    Click(w->confirmDialog()->continueButton()->area());
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(w->confirmDialog() && w->confirmDialog()->isVisible());
    EXPECT_NE(w->box().text(), doc);
    EXPECT_FALSE(HasTibetan(w->box().text()));
    // After converting, the status shows the pair as source-target.
    EXPECT_EQ(s().status.shown(), QStringLiteral("Himalaya-BZD"));
}

// A corpus file with a UTF-8 byte-order mark is opened, detected as Unicode, converted to Sambhota
// through the panel and then back to Unicode.
TEST_F(MainWindowTest, FullConvertOfARealDocument) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("verse.txt"));
    const QString text = CorpusText(6000);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF");
    f.write(text.toUtf8());
    f.close();
    const OpenOutcome opened = OpenDocumentFile(s(), path);
    ASSERT_TRUE(opened.ok) << opened.error.toStdString();
    EXPECT_EQ(s().choices.source(), Encoding::Himalaya);
    // To Sambhota through the panel, then back to Unicode.
    w->RunSidebarCommand(Command::Convert);
    Click(w->conversionPanel()->row(ConversionPanel::Side::Target, Encoding::Sambhota)->area);
    Click(w->conversionPanel()->continueButton()->area());
    EXPECT_EQ(s().status.shown(), QStringLiteral("Himalaya-Sambhota"));
    const QString dedris = w->box().text();
    // A stack the table lacks stays as it was; the rest is Sambhota's ASCII.
    EXPECT_LT(TibetanCount(dedris), text.size() / 200) << dedris.left(200).toStdString();
    // The result becomes the new source, so the next Convert starts from Sambhota.
    EXPECT_EQ(s().choices.source(), Encoding::Sambhota);
    w->box().setSelection(0, 1);
    // The first character's font name holds "dedris" in any case.
    EXPECT_TRUE(w->box().selFontName().contains(QStringLiteral("dedris"), Qt::CaseInsensitive))
        << w->box().selFontName().toStdString();
    // With no selection the second Convert works on the whole document.
    w->box().setSelection(0, 0);
    w->RunSidebarCommand(Command::Convert);
    Click(w->conversionPanel()->row(ConversionPanel::Side::Target, Encoding::Himalaya)->area);
    Click(w->conversionPanel()->continueButton()->area());
    EXPECT_EQ(s().status.shown(), QStringLiteral("Sambhota-Himalaya"));
    EXPECT_TRUE(HasTibetan(w->box().text()));
    EXPECT_FALSE(w->progressStrip()->isVisible());
}

// Headless, the strip's caption shows the share of the units done after each block
// (blocks end at the first tsheg from their 1000th unit on).
TEST(SessionProgress, CaptionsOfA2500CharacterConversionFollowItsBlocks) {
    // Each repeat adds eight units with a tsheg at every second one; the loop overshoots and
    // left(2500) cuts to exactly 2500.
    QString text;
    while (text.size() < 2500) text += QStringLiteral("ཀ་ཁ་ག་ང་");
    Session s;
    s.editor().setText(text.left(2500));
    QStringList shown;
    QObject watcher;
    // A caption is kept only when it is non-empty and differs from the last one kept, so repeated
    // changed signals collapse into one entry.
    QObject::connect(&s.progress, &ProgressState::changed, &watcher, [&] {
        const QString c = s.progress.caption();
        if (!c.isEmpty() && (shown.isEmpty() || shown.last() != c)) shown << c;
    });
    ASSERT_TRUE(RunRoute(s, Encoding::Himalaya, Encoding::BZD));
    // Blocks end at the first tsheg from unit 1000 on: 1000 of 2500 is 40%, 2000 is 80%, and the
    // rest gives 100%.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("0%"), QStringLiteral("40%"), QStringLiteral("80%"),
                                  QStringLiteral("100%")}));
}

// In the window the conversion runs on a worker: the caption follows its progress from
// 0% to 100%, never going back.
TEST_F(MainWindowTest, ProgressOfA2500CharacterConversion) {
    // The same 2500 units, converted through the window on a worker; captions are taken from the
    // strip itself.
    QString text;
    while (text.size() < 2500) text += QStringLiteral("ཀ་ཁ་ག་ང་");
    LoadUnicode(text.left(2500));
    w->RunSidebarCommand(Command::Convert);
    s().choices.setTarget(Encoding::BZD);
    QStringList shown;
    QObject watcher;
    QObject::connect(&s().progress, &ProgressState::changed, &watcher, [&] {
        const QString c = w->progressStrip()->caption()->text();
        if (!c.isEmpty() && (shown.isEmpty() || shown.last() != c)) shown << c;
    });
    w->ConvertCommand();
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.first(), QStringLiteral("0%"));
    EXPECT_EQ(shown.last(), QStringLiteral("100%"));
    // chopped(1) drops the percent sign; each caption's number must be larger than the one before.
    for (int i = 1; i < shown.size(); ++i) EXPECT_LT(shown[i - 1].chopped(1).toInt(), shown[i].chopped(1).toInt());
    EXPECT_EQ(w->progressStrip()->caption()->text(), QStringLiteral("100%"));
    EXPECT_NE(w->box().text(), text.left(2500));
}

// begin(2500, 2) shows the strip and starts a 500 ms timer; each tick places the marker's centre
// at pos / 2 of the width: 1 gives the middle, 2 the right end.
TEST_F(MainWindowTest, StripFollowsTheSession) {
    ProgressStrip* strip = w->progressStrip();
    s().progress.show();
    s().progress.begin(2500, 2);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_TRUE(strip->timer().isActive());
    EXPECT_EQ(strip->timer().interval(), 500);
    // The marker starts with its centre on the left edge...
    EXPECT_NEAR(strip->marker()->x() + strip->marker()->width() / 2.0, 0, 1);
    s().progress.pos = 1;
    s().progress.timerTick();
    EXPECT_NEAR(strip->marker()->x() + strip->marker()->width() / 2.0, strip->width() / 2.0, 1);
    s().progress.pos = 2;
    s().progress.timerTick();
    EXPECT_NEAR(strip->marker()->x() + strip->marker()->width() / 2.0, strip->width(), 1);
    // ...and the timer stops once it reaches the right end.
    EXPECT_FALSE(strip->timer().isActive());
    // 3000 done of 2500 still reads 100%.
    s().progress.percent(3000, 2500);
    EXPECT_EQ(strip->caption()->text(), QStringLiteral("100%"));
    // A running strip is hidden and its timer stopped by any sidebar command.
    s().progress.begin(2500, 2);
    w->RunSidebarCommand(Command::Extension);
    EXPECT_FALSE(strip->isVisible());
    EXPECT_FALSE(strip->timer().isActive());
}

// While a long route runs, Open shows no dialog, a second Convert starts nothing, the status shows
// message 34, and a close waits until the route ends.
TEST_F(MainWindowTest, CommandsDuringALongConversionAreRefused) {
    // Long enough for the route to let events through (every ~30 ms) on a fast machine.
    LoadUnicode(CorpusText(300000, "kangyur-D1-vinaya-prose.txt"));
    // A yield interval of 0 pumps events at every yield, so the poll fires inside the route even
    // on a fast machine.
    s().yieldIntervalMs = 0;  // events run at every yield, however fast the machine
    w->RunSidebarCommand(Command::Convert);
    s().choices.setTarget(Encoding::Sambhota);
    bool sawBusy = false, dialogOpened = false;
    QString statusDuring;
    // Acts at the first event pump inside the route (the command lets events run once
    // before the route starts, too).
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!s().busy) return;
        poll.stop();
        sawBusy = true;
        w->RunSidebarCommand(Command::Open);  // refused: no dialog
        for (QWidget* t : QApplication::topLevelWidgets())
            if (qobject_cast<QFileDialog*>(t) && t->isVisible()) dialogOpened = true;
        w->ConvertCommand();  // no second route
        statusDuring = s().status.shown();
        w->close();  // deferred until the conversion ends
        EXPECT_TRUE(w->isVisible());
    });
    poll.start();
    int pumps = 0;
    // Wraps the session's event pump to count its calls; the count only shows up in a failure
    // message.
    auto pump = s().eventPump;
    s().eventPump = [&] {
        ++pumps;
        pump();
    };
    int finished = 0;
    QObject::connect(w.get(), &MainWindow::commandFinished, [&] { ++finished; });
    w->ConvertCommand();
    poll.stop();
    EXPECT_TRUE(sawBusy) << pumps << " pumps";
    EXPECT_FALSE(dialogOpened);
    EXPECT_EQ(statusDuring, s().status.text(34));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(s().status.shown(), QStringLiteral("Himalaya-Sambhota"));
    // Fewer than 1 in 100 characters may remain Tibetan.
    EXPECT_LT(TibetanCount(w->box().text()), w->box().length() / 100);
    EXPECT_FALSE(w->isVisible());  // the deferred close happened
}

// Switching language re-shows the remembered status line and renames the sidebar, panel, option
// and font captions.
TEST_F(MainWindowTest, LanguageSwitchReshowsTheStatus) {
    s().status.showMessage(49);
    Click(w->languageFixedCaption(1));  // "中文"
    EXPECT_EQ(s().status.language(), Language::Chinese);
    EXPECT_EQ(w->statusLine()->text(), QStringLiteral("文件格式相同，不必转换！"));
    EXPECT_EQ(w->sidebarRow(Command::Convert)->caption()->text(), QStringLiteral("藏文转换"));
    EXPECT_EQ(w->sidebarRow(Command::Extension)->caption()->text(), QStringLiteral("转换扩展"));
    EXPECT_EQ(w->conversionPanel()->row(ConversionPanel::Side::Source, Encoding::BZD)->caption->text(), QStringLiteral("班智达"));
    EXPECT_EQ(w->conversionPanel()->separateScripts()->caption()->text(), QStringLiteral("区分藏汉英编码"));
    EXPECT_EQ(w->extensionPanel()->options()[2]->caption()->text(), QStringLiteral("华光A-Tibetan-->JBHGZWBZ"));
    EXPECT_EQ(w->fontCaption()->text(), QStringLiteral("字体"));
    // The selector's first captions stay Tibetan.
    EXPECT_EQ(w->languageOption(0)->caption()->text(), QStringLiteral("བོད་ཡིག"));
    EXPECT_EQ(w->languageOption(1)->caption()->text(), QStringLiteral("རྒྱ་ཡིག"));
    // A pair code on display gives way to the remembered line; a blank line stays blank.
    s().status.showText(QStringLiteral("BZD-TY"));
    Click(w->languageOption(0));
    EXPECT_EQ(w->statusLine()->text(), QStringLiteral("ཡིག་ཆ་གཅིག་པས་སྒྱུར་མི་དགོས།"));
    s().status.blank();
    w->selectLanguage(1);
    EXPECT_EQ(s().status.shown(), QStringLiteral(" "));
    // Clicking the first caption of the selected option unselects it; the language stays.
    Click(w->languageOption(1), QPoint(w->languageOption(1)->width() - 3, 5));
    EXPECT_EQ(w->selectedLanguage(), -1);
    EXPECT_FALSE(w->languageOption(1)->isChecked());
    EXPECT_EQ(s().status.language(), Language::Chinese);
    Click(w->languageOption(1), QPoint(w->languageOption(1)->width() - 3, 5));
    EXPECT_EQ(w->selectedLanguage(), 1);
}

// With no language option ticked, headings use the current language's interface font: 14 px bold
// Tibetan, or kSongTi at the size of the 11-point Chinese font.
TEST_F(MainWindowTest, ColumnHeadingsFollowTheInterfaceLanguage) {
    // With neither language option ticked the interface keeps its language, and a
    // sidebar command gives the headings that language's face.
    const CaptionLabel* heading = w->conversionPanel()->sourceHeading();
    w->selectLanguage(-1);
    ASSERT_EQ(s().status.language(), Language::Tibetan);
    w->RunSidebarCommand(Command::Extension);
    const QFont tibetan = InterfaceFont(Language::Tibetan, 14);
    EXPECT_EQ(heading->captionFont().families(), tibetan.families());
    EXPECT_EQ(heading->captionFont().pixelSize(), tibetan.pixelSize());
    EXPECT_TRUE(heading->captionFont().bold());

    // Selecting Chinese and then clearing the selection leaves Chinese as the language with no
    // option ticked.
    w->selectLanguage(1);
    w->selectLanguage(-1);
    ASSERT_EQ(s().status.language(), Language::Chinese);
    w->RunSidebarCommand(Command::Extension);
    EXPECT_EQ(heading->captionFont().families().value(0), kSongTi);
    EXPECT_EQ(heading->captionFont().pixelSize(), InterfaceFont(Language::Chinese, 11).pixelSize());
}

// Every non-empty caption must fit its ink at a fitted size of at least 8 px, in both languages
// and at the design size and at 1600x1000.
TEST_F(MainWindowTest, CaptionsFitTheirBoxesInBothLanguages) {
    // Panels and the dialog shown, so every caption has its real box.
    LoadUnicode(QStringLiteral("ཀ"));
    w->RunSidebarCommand(Command::Convert);
    w->extensionPanel()->show();
    // BZD to Himalaya on Unicode text raises the confirmation, so the dialog's captions are
    // checked too.
    s().choices.setSource(Encoding::BZD);
    s().choices.setTarget(Encoding::Himalaya);
    w->ConvertCommand();
    ASSERT_TRUE(w->confirmDialog());
    // The convert hid the conversion panel; it is shown again so its captions are measured.
    w->showConversionPanel(true);
    for (int lang : {0, 1}) {
        w->selectLanguage(lang);
        for (const QSize& size : {QSize(797, 572), QSize(1600, 1000)}) {
            w->resize(size);
            for (CaptionLabel* c : w->findChildren<CaptionLabel*>()) {
                if (c->text().isEmpty()) continue;
                EXPECT_TRUE(c->inkFits()) << c->text().toStdString() << " at " << size.width();
                EXPECT_GE(c->fittedPixelSize(), 8) << c->text().toStdString();
            }
        }
    }
}

// Each recorded widget's design geometry is saved; doubling the size doubles positions and sizes
// to within 1 px, except the title picture, which keeps its size.
TEST_F(MainWindowTest, LayoutScalesAndRestores) {
    const LayoutRecord& rec = w->layoutRecord();
    QMap<QWidget*, QRect> design;
    for (QWidget* c : w->findChildren<QWidget*>())
        if (rec.contains(c)) design[c] = c->geometry();
    ASSERT_GT(design.size(), 60);
    const QRect title = w->titlePicture(0)->geometry();
    w->resize(797 * 2, 572 * 2);
    EXPECT_EQ(w->titlePicture(0)->size(), title.size());
    EXPECT_NEAR(w->titlePicture(0)->x(), title.x() * 2, 1);
    EXPECT_NEAR(w->editor()->parentWidget()->width(), design[w->editor()->parentWidget()].width() * 2, 1);
    EXPECT_NEAR(w->conversionPanel()->height(), design[w->conversionPanel()].height() * 2, 1);
    // The combo boxes sit on their anchors.
    const QRect anchor = LayoutRecord::Scaled(MainWindow::FontAnchor(), 2, 2);
    EXPECT_EQ(w->fontBox()->x(), anchor.x());
    EXPECT_EQ(w->sizeBox()->x(), LayoutRecord::Scaled(MainWindow::SizeAnchor(), 2, 2).x());
    EXPECT_EQ(w->sizeBox()->y(), w->fontBox()->y());
    // Caption buttons packed from the right.
    EXPECT_EQ(w->captionButton(1)->x(), w->captionButton(2)->x() - w->captionButton(2)->width());
    EXPECT_EQ(w->captionButton(0)->x(), w->captionButton(1)->x() - w->captionButton(2)->width());
    // Resizing away and back restores every recorded geometry exactly, except caption buttons 0
    // and 1.
    w->resize(900, 700);
    w->resize(797, 572);
    for (auto it = design.begin(); it != design.end(); ++it) {
        if (it.key() == w->captionButton(0) || it.key() == w->captionButton(1)) continue;
        EXPECT_EQ(it.key()->geometry(), it.value()) << it.key()->metaObject()->className();
    }
}

// Hovering highlights one sidebar row at a time in 0x0080FF through Bgr; moving to another row
// restores black, and ClearHoverEffects clears the rows, the caption buttons and
// commandHighlighted.
TEST_F(MainWindowTest, HoverEffects) {
    w->HoverSidebarCommand(Command::Sort);
    EXPECT_TRUE(w->sidebarRow(Command::Sort)->highlighted());
    EXPECT_EQ(w->sidebarRow(Command::Sort)->caption()->color(), Bgr(0x0080FF));
    EXPECT_TRUE(w->commandHighlighted());
    w->HoverSidebarCommand(Command::Help);
    EXPECT_FALSE(w->sidebarRow(Command::Sort)->highlighted());
    EXPECT_EQ(w->sidebarRow(Command::Sort)->caption()->color(), QColor(Qt::black));
    w->HoverCaptionButton(2);
    EXPECT_TRUE(w->captionButton(2)->hovered());
    w->ClearHoverEffects();
    EXPECT_FALSE(w->sidebarRow(Command::Help)->highlighted());
    EXPECT_FALSE(w->commandHighlighted());
    EXPECT_EQ(w->sidebarRow(Command::Help)->caption()->color(), QColor(Qt::black));
    EXPECT_FALSE(w->captionButton(2)->hovered());
    // The pointer leaving a row, a caption button or a close icon clears its highlight.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QEvent leave(QEvent::Leave);
    SidebarRow* row = w->sidebarRow(Command::Open);
    QApplication::sendEvent(row, &enter);
    EXPECT_TRUE(row->highlighted());
    QApplication::sendEvent(row, &leave);
    EXPECT_FALSE(row->highlighted());
    EXPECT_EQ(row->caption()->color(), QColor(Qt::black));
    for (Picture* p : {w->captionButton(0), w->editorCloseIcon(), w->conversionPanel()->closeIcon()}) {
        QApplication::sendEvent(p, &enter);
        EXPECT_TRUE(p->hovered());
        QApplication::sendEvent(p, &leave);
        EXPECT_FALSE(p->hovered());
    }
    // Pressing on the background starts a move (by hand where no window manager takes
    // it); pressing on a control does not.
    const QPoint start = w->pos();
    // A press at (400, 555) on the background and a drag of (20, 10) must move the window by that
    // same amount.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(400, 555), w->mapToGlobal(QPointF(400, 555)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(420, 565), w->mapToGlobal(QPointF(420, 565)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &move);
    EXPECT_EQ(w->pos(), start + QPoint(20, 10));
}

// The extension panel remembers its chosen option after a run hides it; running option 1 and then
// option 0 gives back the original text.
TEST_F(MainWindowTest, ExtensionPanelKeepsItsChoice) {
    LoadUnicode(QStringLiteral("ཀྱི"));
    w->RunSidebarCommand(Command::Extension);
    ExtensionPanel* e = w->extensionPanel();
    EXPECT_EQ(e->chosen(), -1);
    Click(e->options()[1]);
    EXPECT_EQ(e->chosen(), 1);
    EXPECT_TRUE(e->options()[1]->isChecked());
    Click(e->runButton()->area());
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(w->box().text(), QString(QChar(0xF30C)));
    w->RunSidebarCommand(Command::Extension);
    EXPECT_EQ(e->chosen(), 1);
    Click(e->options()[0]);
    Click(e->runButton()->area());
    EXPECT_EQ(w->box().text(), QStringLiteral("ཀྱི"));
}

// Runs the built program six times, once for each language and panel, with --screenshot; each run
// must exit with 0 within 60 s and write a 1600x1000 image.
TEST(Screenshot, RendersEveryViewAndExits) {
    QTemporaryDir dir;
    for (const char* lang : {"bo", "zh"}) {
        for (const char* panel : {"none", "convert", "extension"}) {
            const QString file = dir.filePath(QStringLiteral("%1-%2.png").arg(lang, panel));
            QProcess p;
            p.start(QStringLiteral(VARNEL_EXE), {QStringLiteral("--screenshot"), file, QStringLiteral("--lang"),
                                                 QLatin1String(lang), QStringLiteral("--panel"), QLatin1String(panel),
                                                 QStringLiteral("--size"), QStringLiteral("1600x1000")});
            ASSERT_TRUE(p.waitForFinished(60000));
            EXPECT_EQ(p.exitCode(), 0) << lang << panel;
            QImage img(file);
            EXPECT_EQ(img.size(), QSize(1600, 1000)) << lang << panel;
        }
    }
}

// Long work runs on a worker while the window answers: timers fire and keys arrive
// during it, Escape asks the work to stop, and an exception in the work reaches the
// caller.
TEST_F(MainWindowTest, BackgroundWorkKeepsTheWindowAnsweringAndEscapeCancels) {
    // Ticks counted every 10 ms while RunInBackground waits show that the window's event loop
    // keeps running during the work.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    // Escape goes to the editor 100 ms in, while the work is still looping.
    QTimer::singleShot(100, w.get(), [&] {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w->editor(), &esc);
    });
    bool sawCancel = false;
    const auto started = std::chrono::steady_clock::now();
    // The work polls cancelled() every 5 ms; the loop also ends after 20 seconds, so a lost Escape
    // fails the test instead of hanging it.
    RunInBackground(s(), [&](ProgressSink& p) {
        p.begin(100);
        // Stops only when told to, or after a minute as a safety net.
        while (!p.cancelled() && std::chrono::steady_clock::now() - started < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sawCancel = p.cancelled();
    });
    EXPECT_TRUE(sawCancel);
    EXPECT_GT(ticks, 0);
    // An exception thrown inside the work comes out of RunInBackground to the test.
    EXPECT_THROW(RunInBackground(s(), [](ProgressSink&) { throw std::runtime_error("failed"); }), std::runtime_error);
}
