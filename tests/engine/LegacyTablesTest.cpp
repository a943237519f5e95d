// The lookup structures built from small tables of our own: first row wins, empty
// values count as absent, keys longer than 7 never match, the longest key with a value
// wins, and keys outside the Tibetan block are handled.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/LegacyTables.h"
#include "engine/TextMapping.h"
#include "text/TableResource.h"

using namespace varnel;
using namespace varnel::test;

namespace {

QString Segment(const ReverseTable& t, const QString& s) {
    QString out;
    SegmentBlock(t, Units(s), Units(s) + s.size(), out);
    return out;
}

}  // namespace

TEST(LegacyTables, ReverseLongestMatchWithFirstRowWinning) {
    const QString ka = u"ཀ"_qs, kra = u"ཀྲ"_qs;
    RegisterTableResource(QStringLiteral("ENGINE-TEST-REV"),
                          MakeTableBytes({u"A\tཀ"_qs, u"B\tཀ"_qs,           // first row wins
                                          u"C\tཀྲ"_qs,
                                          u"\tཀྲི"_qs,                     // empty legacy: absent
                                          u"D\tཀ "_qs,                     // a key reaching past the block
                                          u"E\tཀཀཀཀཀཀཀ"_qs,              // 7 units: matched
                                          u"F\tགགགགགགགག"_qs,             // 8 units: never
                                          u"G\tག"_qs,
                                          u"H\ta"_qs,                       // not Tibetan-first: never looked up
                                          u"\t"_qs, u"no tab"_qs}));
    const ReverseTable t = ReverseTable::Load(QStringLiteral("ENGINE-TEST-REV"));
    EXPECT_EQ(Segment(t, ka), u"A");
    EXPECT_EQ(Segment(t, kra), u"C");
    // The longer key has no value and the vowel no row: the stack stays whole, as
    // Unicode, rather than a known part and a loose mark.
    EXPECT_EQ(Segment(t, u"ཀྲི"_qs), u"ཀྲི"_qs);
    EXPECT_EQ(Segment(t, u"ཀ a"_qs), u"Da");
    EXPECT_EQ(Segment(t, QString(8, QChar(0x0F40))), u"EA");
    EXPECT_EQ(Segment(t, QString(8, QChar(0x0F42))), u"GGGGGGGG");
    EXPECT_EQ(Segment(t, u"a\r\n"_qs), u"a\r\n");
    // A match never reaches past the end of its block.
    QString out;
    const QString two = ka + ka;
    SegmentBlock(t, Units(two), Units(two) + 1, out);
    EXPECT_EQ(out, u"A");
}

TEST(LegacyTables, ForwardSingleCharacterKeysOnly) {
    RegisterTableResource(QStringLiteral("ENGINE-TEST-FWD"),
                          MakeTableBytes({u"x\tཀ"_qs, u"x\tཁ"_qs, u"y\t"_qs, u"zz\tག"_qs, u"\t"_qs,
                                          QString(QChar(0xFFFF)) + u"\tཧྥ"_qs}));
    const ForwardTable t = ForwardTable::Load(QStringLiteral("ENGINE-TEST-FWD"));
    QString out;
    const QString in = u"xyzw"_qs + QChar(0xFFFF);
    t.mapInto(Units(in), in.size(), out);
    EXPECT_EQ(out, u"ཀyzwཧྥ"_qs);
    EXPECT_EQ(t.maxValueLength(), 2);
}
