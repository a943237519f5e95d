#include <gtest/gtest.h>

#include "text/InterfaceLines.h"
#include "text/InterfaceTexts.h"
#include "text/MappingTable.h"
#include "text/TableResource.h"

using namespace varnel;

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }
}

TEST(Tables, LoaderRulesOnASmallTable) {
    // The loader's rules, on a table of our own loaded by name through the same loader:
    // a TAB-only line adds the empty key, lines without TAB and empty lines are skipped,
    // the first occurrence of a key wins, an empty value reads as absent, and the piece
    // after the last CR LF (here a U+0000) is ignored.
    const QStringList lines = {U("a\tone"), U("\t"), U("\""), QString(), U("a\ttwo"), U("b\t"),
                               U("c\tone"), U("d\tthree\textra")};
    QByteArray bytes = MakeTableBytes(lines);
    bytes.append("\0\0", 2);
    RegisterTableResource(QStringLiteral("Loader-Test"), bytes);

    const MappingTable fwd = LoadMappingTable(QStringLiteral("loader-test"), TableDirection::Forward);
    EXPECT_EQ(fwd.value(U("a")), U("one"));
    EXPECT_TRUE(fwd.contains(QString()));
    EXPECT_TRUE(fwd.value(QString()).isEmpty());
    EXPECT_FALSE(fwd.contains(U("\"")));
    EXPECT_TRUE(fwd.contains(U("b")));
    EXPECT_TRUE(fwd.value(U("b")).isEmpty());
    EXPECT_EQ(fwd.value(U("d")), U("three"));
    EXPECT_FALSE(fwd.contains(QString(QChar(0))));
    EXPECT_EQ(fwd.size(), 5);

    const MappingTable rev = LoadMappingTable(QStringLiteral("LOADER-TEST"), TableDirection::Reverse);
    EXPECT_EQ(rev.value(U("one")), U("a"));  // not "c": first wins
    EXPECT_EQ(rev.value(U("two")), U("a"));
    EXPECT_EQ(rev.value(U("three")), U("d"));
    EXPECT_EQ(rev.value(QString()), QString());  // "\t" and "b\t" give the empty key
}

TEST(Tables, UnknownResourceIsEmpty) {
    EXPECT_TRUE(TableLines(QStringLiteral("NO-SUCH-TABLE")).isEmpty());
    EXPECT_EQ(LoadMappingTable(QStringLiteral("NO-SUCH-TABLE"), TableDirection::Forward).size(), 0);
}

TEST(Tables, NamesMatchWithoutRegardToCase) {
    EXPECT_EQ(TableLines(QStringLiteral("bzd")), TableLines(QStringLiteral("BZD")));
    EXPECT_EQ(TableLines(QStringLiteral("Hima-Dedris")).size(), 2588);
    EXPECT_FALSE(TableLines(QStringLiteral("PX")).isEmpty());
}

TEST(Tables, FirstWinsFactsOfTheSharedTables) {
    const QString tsheg = U("་");
    struct Case { const char* table; const char* legacyTsheg; };
    const Case cases[] = {{"BZD", "︽"}, {"TY", "︽"}, {"FZ", "＃"}, {"HG", "娥"}};
    for (const Case& c : cases) {
        const MappingTable rev = LoadMappingTable(QString::fromLatin1(c.table), TableDirection::Reverse);
        EXPECT_EQ(rev.value(tsheg), U(c.legacyTsheg)) << c.table;
    }
    // The first row of "︽" (tsheg) wins over the later one (U+0F0C).
    for (const char* t : {"BZD", "TY"})
        EXPECT_EQ(LoadMappingTable(QString::fromLatin1(t), TableDirection::Forward).value(U("︽")), tsheg) << t;
    EXPECT_EQ(LoadMappingTable(QStringLiteral("FZ"), TableDirection::Forward).value(U("＃")), tsheg);

    EXPECT_EQ(LoadMappingTable(QStringLiteral("BZD"), TableDirection::Forward).value(U("坷")), U("བྷྲཱུཾ"));
    EXPECT_EQ(LoadMappingTable(QStringLiteral("TY"), TableDirection::Forward).value(U("俶")), U("ཀྵྨཱིཾ"));

    const MappingTable hg = LoadMappingTable(QStringLiteral("HG"), TableDirection::Forward);
    const QString digits = U("吨锻段断缎堆兑队对墩");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(hg.value(digits.mid(i, 1)), QString::number(i)) << i;
}

TEST(Tables, SharedTablesLoadOnFirstUseAndRelease) {
    SharedTables shared;
    EXPECT_FALSE(shared.isLoaded(QStringLiteral("FZ")));
    const MappingTable* fz = shared.LoadSharedTable(QStringLiteral("FZ"));
    ASSERT_NE(fz, nullptr);
    EXPECT_EQ(shared.LoadSharedTable(QStringLiteral("FZ")), fz);  // loaded once
    EXPECT_TRUE(shared.isLoaded(QStringLiteral("FZ")));
    EXPECT_FALSE(shared.isLoaded(QStringLiteral("BZD")));
    EXPECT_EQ(shared.LoadSharedTable(QStringLiteral("Himalaya")), nullptr);
    shared.ReleaseSharedTables();
    EXPECT_FALSE(shared.isLoaded(QStringLiteral("FZ")));
}

TEST(Tables, InterfaceTextsHaveEveryNamedLine) {
    const QStringList zh = LoadInterfaceTexts(QStringLiteral("JM_HZ"));
    const QStringList bo = LoadInterfaceTexts(QStringLiteral("JM_HIMA"));
    // The 73 lines keep their numbers; the program's own lines follow them.
    ASSERT_EQ(zh.size(), line::kCount);
    ASSERT_EQ(bo.size(), line::kCount);
    ASSERT_GE(line::kCount, 73);
    EXPECT_EQ(zh[0], U("打开文件"));
    EXPECT_EQ(bo[0], U("ཡིག་ཆ་ཁ་ཕྱེ།"));
    EXPECT_EQ(zh[48], U("文件格式相同，不必转换！"));
    EXPECT_EQ(bo[19], U("དྲ།"));
    EXPECT_EQ(bo[66], U("བོད་རྒྱ་དབྱིན་གསུམ་སོ་སོར་དབྱེ། "));   // one trailing space
    EXPECT_EQ(bo[67], U("བོད་ཡིག་འདྲ་མིན་སོ་སོར་དབྱེ།  "));   // two
    EXPECT_EQ(zh[72], U("华光JBHGZWBZ-->A-Tibetan"));
    for (int n = 1; n <= line::kCount; ++n) {
        EXPECT_FALSE(zh[n - 1].isEmpty()) << n;
        EXPECT_FALSE(bo[n - 1].isEmpty()) << n;
    }
    EXPECT_EQ(zh[line::kNotice - 1], U("提示"));
}
