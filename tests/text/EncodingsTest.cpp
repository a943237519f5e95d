#include <gtest/gtest.h>

#include "text/Encodings.h"

using namespace varnel;

TEST(Encodings, CodesAndPairs) {
    EXPECT_EQ(EncodingCode(Encoding::FZ), "FZ");
    EXPECT_EQ(PairCode(Encoding::BZD, Encoding::TY), "BZD-TY");
    EXPECT_TRUE(PairCode(Encoding::HG, Encoding::HG).isEmpty());
}
