/*
 * Checks the clipboard path for styled text: rtf::MakeMimeData puts a StyledText on a QMimeData as
 * text/rtf, application/rtf and plain text, and rtf::HasRichText and rtf::ReadMimeData read it
 * back. The second test covers which forms paste accepts: a trailing NUL is tolerated, an
 * unreadable RTF form gives way to a later readable one, and data with no RTF form, or only
 * non-RTF markup, gives no value.
 */
#include <gtest/gtest.h>

#include "text/rtf/Rtf.h"
#include "text/rtf/RtfClipboard.h"

using namespace varnel;

TEST(RtfClipboard, CopyOffersRtfAndPlainTextThatPasteReadsBack) {
    StyledText t;
    CharFormat tib;
    tib.font = QStringLiteral("Microsoft Himalaya");
    tib.size = 24;
    tib.color = kNavy;
    t.append(QStringLiteral("\u0F56\u0F7C\u0F51\r\n"), tib);
    CharFormat song;
    song.font = QStringLiteral("宋体");
    song.size = 9.5;
    t.append(QStringLiteral("中文"), song);

    const auto data = rtf::MakeMimeData(t);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("text/rtf")));
    EXPECT_TRUE(data->hasFormat(QStringLiteral("application/rtf")));
    EXPECT_TRUE(data->hasText());
    // Removing every CR makes the check hold whether the plain form keeps the CR LF break or
    // writes LF alone.
    EXPECT_EQ(data->text().remove(u'\r'), QStringLiteral("\u0F56\u0F7C\u0F51\n中文"));
    EXPECT_TRUE(rtf::HasRichText(*data));
    const auto back = rtf::ReadMimeData(*data);
    ASSERT_TRUE(back.has_value());
    // Equality of whole StyledText values means the fractional size 9.5, the colour and both font
    // names all survive the round trip.
    EXPECT_EQ(*back, t);
}

TEST(RtfClipboard, PasteTakesTheFirstReadableRtfForm) {
    QMimeData plainOnly;
    plainOnly.setText(QStringLiteral("x"));
    EXPECT_FALSE(rtf::HasRichText(plainOnly));
    EXPECT_FALSE(rtf::ReadMimeData(plainOnly).has_value());

    // application/rtf with a trailing NUL, as some programs put it.
    QMimeData app;
    // The explicit length of 16 is the 15 characters plus the NUL; a QByteArray built from the
    // bare char pointer would stop at the NUL and never test it.
    app.setData(QStringLiteral("application/rtf"), QByteArray("{\\rtf1 \\u3904?}\0", 16));
    ASSERT_TRUE(rtf::ReadMimeData(app).has_value());
    EXPECT_EQ(rtf::ReadMimeData(app)->plainText(), QStringLiteral("\u0F40"));

    // text/richtext holding RTF; an unreadable text/rtf is passed over.
    QMimeData rich;
    rich.setData(QStringLiteral("text/rtf"), QByteArray("not rtf"));
    rich.setData(QStringLiteral("text/richtext"), QByteArray("{\\rtf1 ok}"));
    ASSERT_TRUE(rtf::ReadMimeData(rich).has_value());
    EXPECT_EQ(rtf::ReadMimeData(rich)->plainText(), QStringLiteral("ok"));

    QMimeData bad;
    bad.setData(QStringLiteral("text/richtext"), QByteArray("<bold>x</bold>"));
    // Markup in text/richtext that is not RTF leaves no readable form, so paste gives no value.
    EXPECT_FALSE(rtf::ReadMimeData(bad).has_value());
}
