// The generator must give the reference outputs exactly: every replay depends on it.
#include <gtest/gtest.h>

#include <vector>

#include "base/kit.h"

TEST(Random, SeedGivesReferenceDrawsForEveryBound) {
    struct Case {
        int bound;
        int expected[4];
    } cases[] = {
        {99, {81, 99, 51, 13}},
        {1023, {836, 1023, 522, 134}},
        {1, {1, 1, 1, 0}},
        {0, {0, 0, 0, 0}},
        {-1,
         {static_cast<int>(0xd13c8af5u), static_cast<int>(0xffc27482u),
          static_cast<int>(0x82a6958bu), static_cast<int>(0x21ac240au)}},
    };
    for (const Case& c : cases) {
        SeedRandom(4357);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(GetRandom(c.bound), c.expected[i]) << "bound " << c.bound << " draw " << i;
    }
}

TEST(Random, ZeroBoundStillConsumesAnOutput) {
    SeedRandom(4357);
    GetRandom(0);
    EXPECT_EQ(GetRandom(99), 99);
}

TEST(Random, SixHundredTwentyFifthOutputAfterRegeneration) {
    SeedRandom(4357);
    for (int i = 0; i < 624; i++) GetRandom(-1);
    EXPECT_EQ(static_cast<uint32_t>(GetRandom(-1)), 0x8472d5cfu);
}

TEST(Random, SeedZeroDrawsOnlyZeros) {
    SeedRandom(0);
    for (int i = 0; i < 700; i++) ASSERT_EQ(GetRandom(0x3FFFFFFF), 0) << "draw " << i;
}

// A state put back repeats the draws that followed its taking, wherever it was taken: before the
// first draw after a seed, on either side of the regeneration after 624 outputs, and later on.
TEST(Random, AStatePutBackRepeatsTheDrawsThatFollowedIt) {
    for (int taken : {0, 623, 624, 1000}) {
        SeedRandom(4357);
        for (int i = 0; i < taken; i++) GetRandom(-1);
        RandomState state;
        GetRandomState(&state);
        std::vector<int> first;
        for (int i = 0; i < 700; i++) first.push_back(GetRandom(-1));
        SeedRandom(12345);
        GetRandom(-1);
        SetRandomState(&state);
        for (int i = 0; i < 700; i++)
            ASSERT_EQ(GetRandom(-1), first[i]) << "taken after " << taken << ", draw " << i;
    }
}
