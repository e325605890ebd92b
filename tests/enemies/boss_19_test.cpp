// Boss 19: its entry, damage hand-over, fire and moves by the parts alive, the parts' runs together
// and alone, the gauge tracker, and the destruction sequence with its random draws.
#include "enemies/boss_19.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "base/kit.h"
#include "base/sound.h"
#include "base/sprite_list.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_test_support.h"
#include "kit/kit_testing.h"
#include "world/effects.h"
#include "world/enemy_bullets.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/player.h"

namespace {

// Where Body puts the body unless a test moves it. The part positions checked below are offsets
// from these: part 20 at (+32, +32) and part 21 at (-80, -32).
constexpr int BODY_X = 480, BODY_Y = 400;

using namespace enemy_test;

// Each test builds its boss by hand with Body or Spawn and drives it one frame at a time through
// the update functions. It reads the results from object attributes, the bullet list and the
// logged sounds.
class Boss19Test : public EnemyTest {
protected:
    // The body with whichever parts are alive, hung where the body puts them.
    struct Boss {
        // Object slots. A part that was not spawned holds -1, the same value the body reads for a
        // part that could not be spawned.
        int body, part20, part21;
    };
    // Links the objects both ways. The body's part attributes get the part slots, or -1, and each
    // spawned part's parent slot gets the body. Parts start at age 40, so only the body's age sets
    // the phase under test.
    Boss Body(int age, bool with20, bool with21, int x = BODY_X, int y = BODY_Y) {
        Boss b;
        b.body = Spawn(19, x, y, age);
        b.part20 = with20 ? Spawn(20, x + 32, y + 32, 40) : -1;
        b.part21 = with21 ? Spawn(21, x - 80, y - 32, 40) : -1;
        A(b.body, BOSS19_ATTR_PART20) = b.part20;
        A(b.body, BOSS19_ATTR_PART21) = b.part21;
        // The p > 0 test skips the -1 of an absent part.
        for (int p : {b.part20, b.part21})
            if (p > 0) A(p, ENEMY_ATTR_PARENT_SLOT) = b.body;
        return b;
    }
};

}  // namespace

// --- The body ------------------------------------------------------------------------------------

TEST_F(Boss19Test, TheBodySpawnsTrackerAndPartsAt64AndCountsThemMissingBefore) {
    // The body plays a different sound on reaching 40, 48 and 64. Only the frame at 64 spawns the
    // kind-22 tracker together with both parts.
    struct Case {
        int age, sound;
    } cases[] = {{40, SE_EXPLOSION_SMALL}, {48, SE_14}, {64, SE_27}};
    // StartGame clears the table for each case, so after the loop only the age-64 case's objects
    // remain. That is why exactly one tracker and one of each part are expected below.
    for (const Case& c : cases) {
        StartGame(1);
        int body = Spawn(19, BODY_X, BODY_Y, c.age);
        UpdateEnemyKind19(body);
        EXPECT_TRUE(Has(TakeLog().sounds, c.sound)) << c.age;
        EXPECT_EQ(SlotsOfKind(22).size(), c.age == 64 ? 1u : 0u) << c.age;
    }
    std::vector<int> tracker = SlotsOfKind(22), part20 = SlotsOfKind(20), part21 = SlotsOfKind(21);
    ASSERT_EQ(part20.size(), 1u);
    ASSERT_EQ(part21.size(), 1u);
    int body = SlotsOfKind(19)[0];
    // The tracker, the body and each part hold one another's slots, so later frames can find the
    // living parts from any of them.
    EXPECT_EQ(A(tracker[0], TRACKER_ATTR_BODY), body);
    EXPECT_EQ(A(tracker[0], TRACKER_ATTR_PART20), part20[0]);
    EXPECT_EQ(A(tracker[0], TRACKER_ATTR_PART21), part21[0]);
    EXPECT_EQ(A(body, BOSS19_ATTR_PART20), part20[0]);
    EXPECT_EQ(A(body, BOSS19_ATTR_PART21), part21[0]);
    EXPECT_EQ(A(part20[0], ENEMY_ATTR_PARENT_SLOT), body);
    EXPECT_EQ(A(part21[0], ENEMY_ATTR_PARENT_SLOT), body);
    // The body places the parts at the same offsets the Body helper uses, so both ways of building
    // a boss agree.
    EXPECT_EQ(A(part20[0], ATTR_X), BODY_X + 32);
    EXPECT_EQ(A(part20[0], ATTR_Y), BODY_Y + 32);
    EXPECT_EQ(A(part21[0], ATTR_X), BODY_X - 80);
    EXPECT_EQ(A(part21[0], ATTR_Y), BODY_Y - 32);

    // With a full object table the parts' slots read -1 and count as destroyed.
    StartGame(1);
    body = Spawn(19, BODY_X, BODY_Y, 64);
    FillObjectTableLeaving();
    UpdateEnemyKind19(body);
    EXPECT_EQ(A(body, BOSS19_ATTR_PART20), -1);
    EXPECT_EQ(A(body, BOSS19_ATTR_PART21), -1);
}

// The body's missing life is taken from every living part, and the body is set back to 1600. From
// 1500 at age 100, 100 points go to each part: 480 becomes 380 and 800 becomes 700, and each part
// flashes for 8. Up to age 95 the damage stays on the body. With no part left the body is still
// refilled, from 1000 to 1600.
TEST_F(Boss19Test, TheBodyHandsEveryPointOfDamageToEachLivingPart) {
    struct Case {
        bool with20, with21;
        int age, lifeBefore;
        int bodyAfter, part20After, part21After;
    } cases[] = {
        {true, true, 100, 1500, 1600, 380, 700}, {false, true, 100, 1500, 1600, 0, 700},
        {true, true, 95, 1500, 1500, 480, 800},  // kept through the entry...
        {true, true, 96, 1500, 1600, 380, 700},  // ...and passed on at its end
        {false, false, 200, 1000, 1600, 0, 0},
    };
    for (const Case& c : cases) {
        StartGame(1);
        Boss b = Body(c.age, c.with20, c.with21);
        A(b.body, ENEMY_ATTR_LIFE) = c.lifeBefore;
        UpdateEnemyKind19(b.body);
        EXPECT_EQ(A(b.body, ENEMY_ATTR_LIFE), c.bodyAfter) << c.age;
        // A hand-over happened exactly when the body's life moved, and only then must the parts
        // flash.
        bool passed = c.bodyAfter != c.lifeBefore;
        if (c.with20) {
            EXPECT_EQ(A(b.part20, ENEMY_ATTR_LIFE), c.part20After) << c.age;
            EXPECT_EQ(A(b.part20, ENEMY_ATTR_HIT_FLASH), passed ? 8 : 0);
        }
        if (c.with21) {
            EXPECT_EQ(A(b.part21, ENEMY_ATTR_LIFE), c.part21After) << c.age;
            EXPECT_EQ(A(b.part21, ENEMY_ATTR_HIT_FLASH), passed ? 8 : 0);
        }
    }
}

// From age 512 the body opens by one a frame towards part 20 from frame 96 up to 16, holds, and
// closes back to 0 from 144. From 192 it opens to -16 towards part 21. Each opening that reaches a
// part gives that part a run of 48 and resets its count from 30 to 0. SE_14 sounds at frames 0,
// 96, 144 and 192.
TEST_F(Boss19Test, TheOpeningCycleOpensTowardsEachPartAndStartsItsRun) {
    Boss b = Body(512, true, true);
    A(b.part20, PART_ATTR_RUN_COUNT) = 30;
    A(b.part21, PART_ATTR_RUN_COUNT) = 30;
    std::vector<int> opening, se14;
    for (int m = 0; m < 256; m++) {
        UpdateEnemyKind19(b.body);
        if (Has(TakeLog().sounds, SE_14)) se14.push_back(m);
        opening.push_back(A(b.body, BOSS19_ATTR_OPENING));
        if (m == 96) {
            EXPECT_EQ(A(b.part20, PART_ATTR_RUN_LEFT), 48);
            EXPECT_EQ(A(b.part20, PART_ATTR_RUN_COUNT), 0);
            // Part 21's run is not started while the body opens towards part 20.
            EXPECT_EQ(A(b.part21, PART_ATTR_RUN_LEFT), 0);
        }
        if (m == 192) {
            EXPECT_EQ(A(b.part21, PART_ATTR_RUN_LEFT), 48);
            EXPECT_EQ(A(b.part21, PART_ATTR_RUN_COUNT), 0);
        }
        // Frees each frame's bullets so that 256 frames of volleys do not fill the object table.
        for (int s : BulletSlots()) FreeObject(s);
    }
    EXPECT_EQ(opening[95], 0);
    EXPECT_EQ(opening[96], 1);
    EXPECT_EQ(opening[111], 16);
    EXPECT_EQ(opening[143], 16);
    EXPECT_EQ(opening[144], 15);
    EXPECT_EQ(opening[159], 0);
    EXPECT_EQ(opening[191], 0);
    EXPECT_EQ(opening[192], -1);
    EXPECT_EQ(opening[207], -16);
    EXPECT_EQ(opening[255], -16);
    EXPECT_EQ(se14, (std::vector<int>{0, 96, 144, 192}));
    EXPECT_EQ(GameStateAttr(GS_SCROLL_SPEED), 1);
}

TEST_F(Boss19Test, TheBodysVolleysTurnOneWayWithBothPartsAndTheOtherWithOne) {
    // One volley is L / 7 + 2 fans: two at level 1, five at level 21. Each fan is turned 6 further
    // and is 16 faster than the one before, starting at 440 + 32 × level.
    auto volley = [](int L, int heading) {
        std::vector<Bullet> out;
        for (int i = 0; i <= L / 7 + 1; i++)
            out = out + Fan(heading + 6 * i, 24, 43, 440 + 32 * L + 16 * i, 1616);
        return out;
    };
    // With both parts the first fan's heading is 7 × age; with one part left it is -7 × age. Age
    // 517 with one part gives 517 % 48 == 37, so no volley, and 518 misses by one with both parts.
    struct Case {
        int level, age;
        bool with20;
        std::vector<Bullet> expected;
    } cases[] = {
        {1, 517, true, volley(1, 7 * 517)},    // a % 64 == 5: two fans
        {21, 517, true, volley(21, 7 * 517)},  // five fans
        {1, 518, true, {}},
        {1, 485, false, volley(1, -7 * 485)},  // one part left: a % 48 == 5
        {1, 517, false, {}},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        Boss b = Body(c.age, c.with20, true);
        UpdateEnemyKind19(b.body);
        EXPECT_EQ(Bullets(), c.expected) << "level " << c.level << " age " << c.age;
        // SE_28 sounds exactly on the frames that have a volley.
        EXPECT_EQ(Has(TakeLog().sounds, SE_28), !c.expected.empty());
    }
}

// After 64 frames at rest the body sets both velocities equal, so it steps along the diagonal.
// From x 480 it steps 4 towards the player's side. At 440 with the player to the left it steps 5
// to the right, and at 560 with the player to the right it steps 5 to the left.
TEST_F(Boss19Test, WithBothPartsItStepsAlongTheDiagonalTowardsThePlayersSideAfter64FramesAtRest) {
    struct Case {
        bool playerLeft;
        int x, rest, v;  // rest: frames at rest before this one; v: its velocity afterwards
    } cases[] = {{true, 480, 63, -4},
                 {true, 440, 63, 5},
                 {false, 480, 63, 4},
                 {false, 560, 63, -5},
                 {true, 480, 62, 0}};
    for (const Case& c : cases) {
        StartGame(1);
        Boss b = Body(129, true, true, c.x, BODY_Y);
        A(b.body, BOSS19_ATTR_TIMER) = c.rest;
        // Placing the player 200 to the left or 60 to the right of the body puts it clearly on one
        // side.
        PlacePlayer(c.playerLeft ? c.x - 200 : c.x + 60, BODY_Y);
        UpdateEnemyKind19(b.body);
        EXPECT_EQ(A(b.body, ATTR_VEL_X), c.v) << c.x;
        EXPECT_EQ(A(b.body, ATTR_VEL_Y), c.v) << c.x;
        EXPECT_EQ(A(b.body, ATTR_X), c.x + c.v);
        // A step resets the rest timer. The frame short of 64, rest 62, only counts the timer up
        // to 63 and leaves the body still.
        EXPECT_EQ(A(b.body, BOSS19_ATTR_TIMER), c.v != 0 ? 0 : c.rest + 1);
    }
}

// With one part alive, on ages that are multiples of 8 the velocity gains 1 towards the player: 0
// to ±1, or -3 to -4, and it stays at 4 once there. At 440 and 560 it is set to 5 inwards, as with
// both parts. The opening moves one step: from 3 to 4 towards part 20, or to 2 towards part 21.
TEST_F(Boss19Test, WithOnePartLeftItSwaysWithoutBrakingAndOpensTowardsThatPart) {
    struct Case {
        bool playerLeft, part20Left;
        int x, vx, vxAfter;
    } cases[] = {
        {true, false, 480, 0, -1}, {true, false, 480, -3, -4}, {true, false, 480, -4, -4},
        {true, false, 440, 0, 5},  {false, true, 480, 0, 1},   {false, true, 480, 4, 4},
        {false, true, 560, 0, -5},
    };
    for (const Case& c : cases) {
        StartGame(1);
        Boss b = Body(136, c.part20Left, !c.part20Left, c.x, BODY_Y);  // a % 8 == 0
        A(b.body, ATTR_VEL_X) = A(b.body, ATTR_VEL_Y) = c.vx;
        A(b.body, BOSS19_ATTR_OPENING) = 3;
        PlacePlayer(c.playerLeft ? c.x - 200 : c.x + 60, BODY_Y);
        UpdateEnemyKind19(b.body);
        EXPECT_EQ(A(b.body, ATTR_VEL_X), c.vxAfter) << c.x << " " << c.vx;
        EXPECT_EQ(A(b.body, ATTR_VEL_Y), c.vxAfter);
        EXPECT_EQ(A(b.body, BOSS19_ATTR_OPENING), c.part20Left ? 4 : 2);
    }
}

// While fighting, x is held between 400 and 560. For 556 + 8 the body lands on 560, and y gives
// back what x lost, so it moves 4 instead of 8 and stays on the diagonal. In state 5 no part is
// alive and the body moves the full 8.
TEST_F(Boss19Test, TheBodyStaysOnTheRightHalfOfTheFieldAlongTheDiagonal) {
    struct Case {
        int x, vx, state;
        int xAfter, yDelta;
    } cases[] = {
        {556, 8, 0, 560, 4},    // pushed back along the diagonal
        {404, -8, 0, 400, -4},  // raised back while it fights
        {404, -8, 5, 396, -8},  // not during the destruction
    };
    for (const Case& c : cases) {
        StartGame(1);
        // Only the fighting case keeps its parts, since the destruction runs with both gone.
        bool parts = c.state == 0;
        Boss b = Body(129, parts, parts, c.x, BODY_Y);
        A(b.body, BOSS19_ATTR_STATE) = c.state;
        A(b.body, ATTR_VEL_X) = A(b.body, ATTR_VEL_Y) = c.vx;
        UpdateEnemyKind19(b.body);
        EXPECT_EQ(A(b.body, ATTR_X), c.xAfter) << c.x << " " << c.vx;
        EXPECT_EQ(A(b.body, ATTR_Y), BODY_Y + c.yDelta) << c.x << " " << c.vx;
    }
}

// --- The parts -----------------------------------------------------------------------------------

TEST_F(Boss19Test, PartsFireTheRunsTheBodyStartsWhileItIsOpenedTowardsThem) {
    constexpr int PX = 460, PY = 460;  // where the part was placed last frame
    constexpr int AGE = 50;
    // Part 20's two bullets have speed level × run count + 64. That is 64 on a run's first shot,
    // and 5 × 4 + 64 = 84 on count 4 at level 5.
    auto bursts = [](int L, int w) {
        return std::vector<Bullet>{{127, L * w + 64, 1568, BULLET_BURST_STREAMS},
                                   {639, L * w + 64, 1568, BULLET_BURST_STREAMS}};
    };
    // Part 21's volley is L / 3 + 2 fans, each 48 faster than the last, starting from 640 + 32 ×
    // level. Only the last fan has a different final argument.
    auto fans = [](int L) {
        std::vector<Bullet> out;
        for (int i = 0; i <= L / 3 + 1; i++)
            out = out + Fan(7 * AGE, 12, 85, 640 + 32 * L + 48 * i, i == L / 3 + 1 ? 1572 : 1588);
        return out;
    };
    // left and count are the frames left in the run and the frames already run. opening is the
    // part's own value before the frame.
    struct Case {
        int kind, level, opening, left, count;
        std::vector<Bullet> expected;
        bool startSound;
    } cases[] = {
        {20, 1, 16, 48, 0, bursts(1, 0), true},
        {20, 1, 16, 48, 3, {}, false},
        {20, 5, 16, 40, 4, bursts(5, 4), false},
        {20, 1, 15, 48, 0, {}, false},  // not fully opened
        {20, 1, 16, 0, 0, {}, false},   // the run is over
        {21, 1, -16, 48, 9, fans(1), false},
        {21, 9, -16, 48, 0, fans(9), true},
        {21, 1, -16, 48, 5, {}, false},
        {21, 1, 16, 48, 0, {}, false},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        Boss b = Body(300, true, true);
        A(b.body, BOSS19_ATTR_OPENING) = 7;
        int part = c.kind == 20 ? b.part20 : b.part21;
        A(part, ATTR_AGE) = AGE;
        A(part, ATTR_X) = PX;
        A(part, ATTR_Y) = PY;
        A(part, PART_ATTR_OPENING) = c.opening;
        A(part, PART_ATTR_RUN_LEFT) = c.left;
        A(part, PART_ATTR_RUN_COUNT) = c.count;
        TakeLog();
        if (c.kind == 20)
            UpdateEnemyKind20(part);
        else
            UpdateEnemyKind21(part);
        const char* what = c.kind == 20 ? "part 20" : "part 21";
        EXPECT_EQ(Bullets(), c.expected) << what << " count " << c.count;
        // Here fires means the run advances, not that bullets come out. Whenever the part is fully
        // opened its way and frames are left, count rises by one and left falls by one, even on
        // counts with no volley, such as count 3 for part 20 at level 1.
        bool fires = c.left > 0 && (c.kind == 20 ? c.opening >= 16 : c.opening <= -16);
        EXPECT_EQ(A(part, PART_ATTR_RUN_COUNT), c.count + (fires ? 1 : 0)) << what;
        EXPECT_EQ(A(part, PART_ATTR_RUN_LEFT), c.left - (fires ? 1 : 0)) << what;
        // SE_12 marks only a run's first shot, at count 0.
        EXPECT_EQ(Has(TakeLog().sounds, SE_12), c.startSound) << what;
        // The part's own opening is overwritten by the body's 7 during the frame, so the firing
        // decision rests on the value set before the frame.
        EXPECT_EQ(A(part, PART_ATTR_OPENING), 7) << "copied from the body";
        EXPECT_EQ(A(part, PART_ATTR_ALONE), 0);
        // Fired from last frame's place, then hung from the body again.
        if (!c.expected.empty()) {
            // Part 20's bullets leave from a point that slides 2 a frame along the diagonal with
            // the count. At count 4 that is x 460 + 8 - 64 = 404 and y 460 + 64 - 8 = 516. Part
            // 21's bullets leave from its own last place.
            int x, y;
            if (c.kind == 20) {
                Origin(BulletSlots()[0], 8, x, y);
                EXPECT_EQ(x, PX + 2 * c.count - 64);
                EXPECT_EQ(y, PY + 64 - 2 * c.count);
            } else {
                Origin(BulletSlots()[0], 4, x, y);
                EXPECT_EQ(x, PX);
                EXPECT_EQ(y, PY);
            }
        }
        // After firing, each part is put back at its offset from the body at 480, 400.
        EXPECT_EQ(A(part, ATTR_X), BODY_X + (c.kind == 20 ? 32 : -80));
        EXPECT_EQ(A(part, ATTR_Y), BODY_Y + (c.kind == 20 ? 32 : -32));
    }
}

// A part without its partner is refilled to its full life, 480 for part 20 and 800 for part 21,
// and marks itself alone. It then opens towards its own 16 or -16 without firing for the next 16
// frames, and fires on the one after.
TEST_F(Boss19Test, APartLeftAloneGetsItsFullLifeBackOpensTheBodyItselfAndFiresInItsWindow) {
    for (int kind : {20, 21}) {
        StartGame(1);
        Boss b = Body(300, kind == 20, kind == 21);
        int part = kind == 20 ? b.part20 : b.part21;
        A(part, ENEMY_ATTR_LIFE) = 100;
        A(part, ATTR_AGE) = 200;  // outside the window while it opens
        auto update = [&] { kind == 20 ? UpdateEnemyKind20(part) : UpdateEnemyKind21(part); };
        update();
        EXPECT_EQ(A(part, ENEMY_ATTR_LIFE), kind == 20 ? 480 : 800);
        EXPECT_EQ(A(part, PART_ATTR_ALONE), 1);
        int target = kind == 20 ? 16 : -16;
        A(part, ATTR_AGE) = 0;  // inside the window all the while
        for (int f = 0; f < 16; f++) {
            update();
            EXPECT_TRUE(Bullets().empty()) << "it opens before it fires";
        }
        EXPECT_EQ(A(part, PART_ATTR_OPENING), target);
        EXPECT_EQ(A(part, PART_ATTR_RUN_COUNT), 0);
        update();
        EXPECT_FALSE(Bullets().empty()) << kind;
    }
    // Alone, a part fires only inside an age window set by the level. At level 21, age 126 is
    // inside, 127 outside, and 128 + 126 inside again. At level 1, 66 is inside, 67 outside, and
    // 192 + 66 inside again. Leaving the window resets the count to 0. Inside it the count rises
    // each frame whether or not a volley comes.
    struct Case {
        int kind, level, age, count;
        bool fires;
        int countAfter;
    } cases[] = {
        {20, 21, 126, 0, true, 1},  {20, 21, 127, 6, false, 0},    {21, 21, 128 + 126, 9, true, 10},
        {21, 21, 127, 3, false, 0}, {20, 1, 192 + 66, 2, true, 3}, {20, 1, 67, 2, false, 0},
        {21, 1, 66, 3, false, 4},  // inside, but not a volley count
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        Boss b = Body(300, c.kind == 20, c.kind == 21);
        int part = c.kind == 20 ? b.part20 : b.part21;
        A(part, PART_ATTR_ALONE) = 1;
        A(part, PART_ATTR_OPENING) = c.kind == 20 ? 16 : -16;
        A(part, PART_ATTR_RUN_LEFT) = 0;  // not used alone
        A(part, PART_ATTR_RUN_COUNT) = c.count;
        A(part, ATTR_AGE) = c.age;
        c.kind == 20 ? UpdateEnemyKind20(part) : UpdateEnemyKind21(part);
        EXPECT_EQ(!Bullets().empty(), c.fires)
            << c.kind << " level " << c.level << " age " << c.age;
        EXPECT_EQ(A(part, PART_ATTR_RUN_COUNT), c.countAfter) << c.kind << " age " << c.age;
    }
}

// --- The tracker ---------------------------------------------------------------------------------

TEST_F(Boss19Test, TheTrackerShowsPart20ThenPart21ThenTheBodyWithALayerPerLivingPart) {
    // The tracker shows the first living one of part 20, part 21 and the body. It moves the gauge
    // one step a frame towards that one's share of full life: 60 down to 59 and 40 up to 41 for
    // parts at half life. The layers count the living parts, and the label becomes 5.
    struct Case {
        bool with20, with21, bodyGone;
        int gaugeBefore, gaugeAfter, layers, label;
    } cases[] = {
        {true, true, false, 60, 59, 2, 5},      // part 20 at 240 of 480
        {false, true, false, 40, 41, 1, 5},     // part 21 at 400 of 800
        {false, false, false, 100, 100, 0, 5},  // the body, held at 1600
        {true, true, true, 33, 33, 7, 9},       // nothing written once the body is gone
    };
    for (const Case& c : cases) {
        StartGame(1);
        Boss b = Body(300, c.with20, c.with21);
        if (c.with20) A(b.part20, ENEMY_ATTR_LIFE) = 240;
        if (c.with21) A(b.part21, ENEMY_ATTR_LIFE) = 400;
        int tracker = Spawn(22, 0, 0);
        A(tracker, TRACKER_ATTR_BODY) = b.body;
        A(tracker, TRACKER_ATTR_PART20) = b.part20;
        A(tracker, TRACKER_ATTR_PART21) = b.part21;
        // Freeing the body leaves the tracker pointing at an empty slot, the case where it writes
        // nothing.
        if (c.bodyGone) FreeObject(b.body);
        GameStateAttr(GS_BOSS_GAUGE) = c.gaugeBefore;
        GameStateAttr(GS_BOSS_LABEL) = 9;
        GameStateAttr(GS_BOSS_GAUGE_LAYERS) = 7;
        UpdateBossGaugeTracker(tracker);
        EXPECT_EQ(GameStateAttr(GS_BOSS_GAUGE), c.gaugeAfter) << c.with20 << c.with21;
        EXPECT_EQ(GameStateAttr(GS_BOSS_GAUGE_LAYERS), c.layers) << c.with20 << c.with21;
        EXPECT_EQ(GameStateAttr(GS_BOSS_LABEL), c.label);
        EXPECT_EQ(A(tracker, ATTR_KIND), KIND_ENEMY + 22) << "it keeps its slot";
        EXPECT_EQ(A(tracker, ATTR_AGE), 0) << "no age and no common step";
    }
}

// --- The destruction sequence --------------------------------------------------------------------

TEST_F(Boss19Test, TheDestructionClosesFirstThenRunsItsStatesInOrderToTheNextForm) {
    // Both parts are absent from the start, and the body is opened to 16 at 408, 488. The first 16
    // frames close it, stop the scroll and bring x to 400, and only then does state 1 begin.
    Boss b = Body(200, false, false, 408, 488);
    A(b.body, BOSS19_ATTR_OPENING) = 16;
    A(b.body, BOSS19_ATTR_PULSE) = 48;
    // The frame on which each state 1..13 is entered, from both parts gone at frame 0.
    const std::vector<int> expected = {16,  68,  104, 140, 200, 206, 212,
                                       272, 278, 284, 290, 296, 416};
    // The expected frames give the states' lengths: 52, 36, 36 and 60, then runs of 6, 60 again,
    // more runs of 6, and 120 before the next form at 416.
    std::vector<int> entered;
    int state = 0;
    // 418 frames run one past the entry of state 13 at 416.
    for (int f = 0; f < 418; f++) {
        UpdateEnemyKind19(b.body);
        Log log = TakeLog();
        if (f == 0) {
            EXPECT_TRUE(Has(log.sounds, SE_14)) << "closing from 16";
        }
        if (f == 15) {
            EXPECT_EQ(A(b.body, BOSS19_ATTR_OPENING), 0);
            EXPECT_TRUE(Has(log.sounds, SE_12));
            EXPECT_EQ(GameStateAttr(GS_SCROLL_SPEED), 0);
            EXPECT_EQ(A(b.body, ATTR_X), 400);
            EXPECT_EQ(A(b.body, BOSS19_ATTR_STATE), 0) << "it waits for the closing";
        }
        int now = A(b.body, BOSS19_ATTR_STATE);
        if (now != state) {
            // States never skip; each change is a rise of exactly one.
            EXPECT_EQ(now, state + 1) << "at frame " << f;
            entered.push_back(f);
            state = now;
        }
        // The large explosion comes only at 296, the frame on which state 12 begins, as in the
        // state 11 frame of the next test.
        EXPECT_EQ(Has(log.sounds, SE_EXPLOSION_LARGE), f == 296) << f;
        if (f == 416) {
            EXPECT_TRUE(Has(log.sounds, SE_CHECKPOINT));
            std::vector<int> next = SlotsOfKind(23);
            ASSERT_EQ(next.size(), 1u);
            // The next form, kind 23, is spawned at 360, 496, and the scroll restarts.
            EXPECT_EQ(A(next[0], ATTR_X), 360);
            EXPECT_EQ(A(next[0], ATTR_Y), 496);
            EXPECT_EQ(GameStateAttr(GS_SCROLL_SPEED), 1);
        }
        // The body's life is held at 1600 through the whole sequence.
        EXPECT_EQ(A(b.body, ENEMY_ATTR_LIFE), 1600);
    }
    EXPECT_EQ(entered, expected);
    // Off towards the lower-left without its edge protection.
    EXPECT_EQ(A(b.body, ATTR_X), 398);
    EXPECT_EQ(A(b.body, ATTR_Y), 482);
    EXPECT_EQ(A(b.body, ENEMY_ATTR_FLAGS), 0);
}

TEST_F(Boss19Test, TheLargeExplosionDrawsEachRadiusHeadingAndHeightInItsOrder) {
    // At state 11 with the odd pulse 23, this one frame makes every random draw listed below.
    // Seeding 99 makes it repeatable.
    Boss b = Body(301, false, false, 400, 480);
    A(b.body, BOSS19_ATTR_STATE) = 11;
    A(b.body, BOSS19_ATTR_PULSE) = 23;
    SeedRandom(99);
    TakeLog();
    UpdateEnemyKind19(b.body);
    Log real = TakeLog();
    // Copies the effect table now, before ClearEffects empties it for the frame built by hand.
    std::vector<int32_t> effects(gEffects, gEffects + EFFECT_ATTRS * EFFECT_SLOTS);
    EXPECT_EQ(A(b.body, BOSS19_ATTR_STATE), 12);
    EXPECT_TRUE(Has(real.sounds, SE_EXPLOSION_LARGE));

    // The same frame by hand: 32 bursts, then the debris of states beyond 11, then the one draw
    // of the composition (state above 8, odd pulse).
    ClearEffects();
    // The same seed and a cleared table mean the calls made by hand must draw the same numbers and
    // fill the same effect slots as the real frame.
    SeedRandom(99);
    // Each burst draws its radius, its heading, then one height for the debris and another for the
    // sparks. Any other order gives each value to a different use, and the logs no longer match.
    for (int i = 0; i < 32; i++) {
        int r = 32 + GetRandom(128);
        int h = GetRandom(1024);
        int dx, dy;
        PolarToXY(h, r, r, dx, dy);
        int z = 32 + GetRandom(64);
        SpawnDebrisBurst(400 + dx, 480 + dy, z, 16, 800, 1692);
        z = 32 + GetRandom(64);
        SpawnSparkBurst(400 + dx, 480 + dy, z, 16, 800, 43);
    }
    // The debris draws a signed value and then three more. The last of them, r4, sets x, and r3
    // sets y.
    int r1 = RandomSigned(16);
    int r2 = GetRandom(64);
    int r3 = GetRandom(64);
    int r4 = GetRandom(64);
    SpawnDebris(400 + r4 - 32, 480 + r3 - 32, 32 + r2, 640 + r1, 1200, 1692, 200);
    // The composition's draw is made though its value is unused, so the sequence of draws matches
    // the real frame's.
    GetRandom(2);
    Log byHand = TakeLog();
    // The logged draws must match in order, and the effect table word for word.
    EXPECT_EQ(real.draws, byHand.draws);
    EXPECT_TRUE(std::equal(effects.begin(), effects.end(), gEffects));
}
