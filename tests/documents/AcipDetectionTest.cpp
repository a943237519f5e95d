// An ASCII text that reads as ACIP is ACIP, told apart from Extended Wylie and from
// English in capitals.
#include <gtest/gtest.h>

#include "DocumentTestSupport.h"
#include "documents/Detection.h"
#include "documents/DetectionEvidence.h"
#include "documents/OpenFile.h"
#include "session/Session.h"

using namespace varnel;

// Each case goes through the command-line open path and compares the detected name; "none" means
// no encoding was found.
TEST(AcipDetection, AcipTextIsNamedBesideEwtsAndEnglish) {
    // ACIP writes Tibetan in capitals, with commas for shads.
    const QString acip = QStringLiteral("@001B *, ,BKRA SHIS BDE LEGS, ,NGA RANG BOD PA YIN, G-YU SGRON DANG RDO RJE "
                                        "'DZIN PA'I BSAM PA,\r\n");
    const QString wylie = QStringLiteral("bkra shis bde legs/ nga rang bod pa yin/ g.yu sgron dang rdo rje 'dzin pa'i "
                                         "bsam pa/\r\n");
    // Prose in capitals must not read as ACIP, and text with too few words must not decide.
    const struct {
        const char* what;
        QString text;
        const char* detected;
    } cases[] = {
        {"ACIP prose", acip.repeated(3), "ACIP"},
        {"ACIP with Sanskrit", QStringLiteral("RGYA GAR SKAD DU, AARYA MANYDZU SHRI, OM AA: HUm, SARBA D+HARMA,\r\n"), "ACIP"},
        {"Wylie prose", wylie.repeated(3), "EWTS"},
        {"English in capitals", QStringLiteral("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG, TWICE.\r\n").repeated(2), "none"},
        {"English prose", QStringLiteral("The cat sat on the mat, and then it went to sleep.\r\n"), "none"},
        {"too few words", QStringLiteral("BKRA SHIS\r\n"), "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        // toLatin1 keeps the ASCII text as single bytes, as a file on disk would hold it.
        const OpenOutcome o = OpenDocumentBytes(s, c.text.toLatin1(), QStringLiteral("t.txt"), OpenOptions::CommandLine());
        ASSERT_TRUE(o.ok);
        EXPECT_EQ(DetectedName(o.detected), c.detected);
        // A detected ACIP text is set in ACIP's canonical font and becomes the source choice.
        if (QByteArray(c.detected) == "ACIP") {
            EXPECT_EQ(s.editor().content().formatAt(0).font, CanonicalFont(Encoding::ACIP));
            EXPECT_EQ(s.choices.source(), Encoding::ACIP);
        }
    }
    EXPECT_TRUE(ReadsAsAcip(acip));
    EXPECT_FALSE(ReadsAsAcip(wylie));
    // One Tibetan character appended is enough to make the text no longer read as ACIP.
    EXPECT_FALSE(ReadsAsAcip(acip + QStringLiteral("ཀ")));
}
