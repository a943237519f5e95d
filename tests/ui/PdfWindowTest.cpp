// A PDF set in the Dedris fonts opened in the window and converted through the panel:
// the editor shows its Unicode text.
#include "WindowTest.h"

using namespace varnel;
using namespace varnel::ui;
using namespace varnel::ui::test;

TEST_F(MainWindowTest, OpensAPdfAndShowsItsUnicodeText) {
    ASSERT_TRUE(w->openPath(QStringLiteral(VARNEL_SHARED_DIR "/pdf/JKW-KABAB-vol7-p6.pdf")));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("JKW-KABAB-vol7-p6.pdf — Varnel"));
    EXPECT_EQ(s().choices.source(), Encoding::Sambhota);
    w->box().setSelection(0, 1);
    EXPECT_EQ(w->box().selFontName(), QStringLiteral("Dedris-a"));
    w->box().setSelection(0, 0);
    w->RunSidebarCommand(Command::Convert);
    Click(w->conversionPanel()->row(ConversionPanel::Side::Target, Encoding::Himalaya)->area);
    Click(w->conversionPanel()->continueButton()->area());
    EXPECT_EQ(s().status.shown(), QStringLiteral("Sambhota-Himalaya"));
    EXPECT_TRUE(w->box().text().contains(QStringLiteral("མཁའ་འགྲོ་གསང་བ་ཀུན་འདུས་ཀྱི་སྨིན་གྲོལ་འབོགས་པའི་བཀླག་ཆོག་")))
        << w->box().text().toStdString();
}
