// What the enemy tests share: a fresh game to spawn enemies into, the slots and the bullets a frame
// left behind as (heading, speed, sprite, behaviour) with the shapes the spawners lay them in, and
// the sounds and random draws the kit logged.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "base/kit.h"
#include "base/sound.h"
#include "base/sprite_list.h"
#include "enemies/enemy_kinds.h"
#include "kit/kit_testing.h"
#include "world/effects.h"
#include "world/enemy_bullets.h"
#include "world/game_state.h"
#include "world/objects.h"
#include "world/player.h"

namespace enemy_test {

// Fake sound handles, so the kit's log tells the effects apart by number.
constexpr int SOUND_HANDLE_BASE = 7000;

inline int32_t& A(int slot, int attr) { return ObjectAttr(slot, attr); }

inline void PlacePlayer(int x, int y) {
    A(gPlayerSlot, ATTR_X) = x;
    A(gPlayerSlot, ATTR_Y) = y;
}

// --- Bullets -------------------------------------------------------------------------------------

struct Bullet {
    int angle, speed, sprite, behaviour;
    bool operator==(const Bullet&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Bullet& b) {
    return os << "{" << b.angle << ", " << b.speed << ", " << b.sprite << ", " << b.behaviour
              << "}";
}

// In slot order, which in a fresh game is the order they were spawned in.
inline std::vector<int> BulletSlots() {
    std::vector<int> out;
    for (int s = 0; s < OBJECT_SLOTS; s++)
        if (A(s, ATTR_KIND) == KIND_ENEMY_BULLET) out.push_back(s);
    return out;
}

// The bullets on the table, those of one sprite or all but it.
inline std::vector<Bullet> Bullets(int sprite = 0, bool only = false) {
    std::vector<Bullet> out;
    for (int s : BulletSlots()) {
        if (sprite != 0 && (A(s, ATTR_SPRITE) == sprite) != only) continue;
        out.push_back({A(s, BULLET_ATTR_ANGLE), A(s, BULLET_ATTR_SPEED), A(s, ATTR_SPRITE),
                       A(s, BULLET_ATTR_BEHAVIOUR)});
    }
    return out;
}

// The first bullet of the sprite (of any sprite for 0), or -1.
inline int FirstBullet(int sprite = 0) {
    for (int s : BulletSlots())
        if (sprite == 0 || A(s, ATTR_SPRITE) == sprite) return s;
    return -1;
}

inline void ClearBullets() {
    for (int s : BulletSlots()) FreeObject(s);
}

// Where a bullet was fired from, undoing its advance.
inline void Origin(int slot, int advance, int& x, int& y) {
    x = (A(slot, BULLET_ATTR_FIXED_X) - A(slot, ATTR_VEL_X) * advance) / 256;
    y = (A(slot, BULLET_ATTR_FIXED_Y) - A(slot, ATTR_VEL_Y) * advance) / 256;
}

// The same for the first bullet on the table; false when there is none.
inline bool FirstOrigin(int advance, int& x, int& y) {
    int s = FirstBullet();
    if (s < 0) return false;
    Origin(s, advance, x, y);
    return true;
}

// A fan as the spawner lays it out: the first heading wrapped with C's remainder, the rest
// counted on from it.
inline std::vector<Bullet> Fan(int angle, int count, int step, int speed, int sprite,
                               int code = BULLET_PLAIN) {
    std::vector<Bullet> out;
    int start = (angle - ((count - 1) * step) / 2 + 1024) % 1024;
    for (int i = 0; i < count; i++) out.push_back({start + i * step, speed, sprite, code});
    return out;
}

// A stream: each bullet 11/10 as fast as the one before.
inline std::vector<Bullet> Stream(int angle, int count, int speed, int sprite) {
    std::vector<Bullet> out;
    for (int i = 0; i < count; i++, speed = speed * 11 / 10)
        out.push_back({angle, speed, sprite, BULLET_PLAIN});
    return out;
}

inline std::vector<Bullet> operator+(std::vector<Bullet> a, const std::vector<Bullet>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// --- Slots ---------------------------------------------------------------------------------------

inline std::vector<int> SlotsOfWord(int kindWord) {
    std::vector<int> out;
    for (int s = 0; s < OBJECT_SLOTS; s++)
        if (A(s, ATTR_KIND) == kindWord) out.push_back(s);
    return out;
}

inline std::vector<int> SlotsOfKind(int kind) { return SlotsOfWord(KIND_ENEMY + kind); }

inline int ItemCount() {
    int n = 0;
    for (int s = 0; s < OBJECT_SLOTS; s++) n += (A(s, ATTR_KIND) & KIND_BIT_ITEM) != 0;
    return n;
}

// Fills every free allocatable slot but the last freeSlots with a filler kind, by default one no
// update touches.
constexpr int FILLER_KIND = 0x10;
inline void FillObjectTableLeaving(int freeSlots = 0, int filler = FILLER_KIND) {
    for (int s = LAST_ALLOC_SLOT; s >= FIRST_ALLOC_SLOT; s--) {
        if (A(s, ATTR_KIND) != 0) continue;
        if (freeSlots > 0) {
            freeSlots--;
            continue;
        }
        A(s, ATTR_KIND) = filler;
    }
}

inline void EmptyFillers(int filler = FILLER_KIND) {
    for (int s = FIRST_ALLOC_SLOT; s <= LAST_ALLOC_SLOT; s++)
        if (A(s, ATTR_KIND) == filler) A(s, ATTR_KIND) = 0;
}

// --- The kit's log -------------------------------------------------------------------------------

using Draws = std::vector<std::vector<long long>>;  // GetRandom (bound, result)

struct Log {
    std::vector<int> sounds;  // effect numbers, in order
    Draws draws;
};

inline Log TakeLog() {
    Log log;
    for (const KitCall& c : KitTestTakeCalls()) {
        if (c.name == "PlaySoundHandle")
            log.sounds.push_back(static_cast<int>(c.args[0] - SOUND_HANDLE_BASE));
        if (c.name == "GetRandom") log.draws.push_back(c.args);
    }
    return log;
}

inline std::vector<int> Sounds() { return TakeLog().sounds; }

inline std::vector<long long> Bounds(const Draws& draws) {
    std::vector<long long> out;
    for (const auto& d : draws) out.push_back(d[0]);
    return out;
}

inline bool Has(const std::vector<int>& v, int x) {
    for (int e : v)
        if (e == x) return true;
    return false;
}

// --- The fixture ---------------------------------------------------------------------------------

// A game playing on difficulty 0 at phase level 1, the ship at its start point and nothing else
// on the field, the generator seeded and the kit's calls logged from here on.
class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override { StartGame(1); }
    void TearDown() override {
        KitTestLogCalls(false);
        KitTestTakeCalls();
    }
    // A fixture that wants more of every game (the ship elsewhere, the scroll stopped) adds it
    // here, after calling this.
    virtual void StartGame(int level) {
        NewGame(0);
        GameStateAttr(GS_PHASE_LEVEL) = level;
    }
    // At the difficulty's own phase level.
    void NewGame(int difficulty) {
        KitTestLogCalls(false);
        InitGameState(difficulty);
        GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_PLAYING;
        InitPlayer();
        RebuildObjectLists();
        ClearSpriteList();
        ClearEffects();
        gMuzzleFlashPending = false;
        for (int n = 1; n <= SE_COUNT; n++) gSoundEffects[n] = SOUND_HANDLE_BASE + n;
        SeedRandom(4357);
        KitTestTakeCalls();
        KitTestLogCalls(true);
    }
    // An enemy standing still at the age, listed as UpdateAllObjects lists it.
    int Spawn(int kind, int x, int y, int age = 0) {
        int slot = SpawnEnemy(x, y, kind);
        EXPECT_GT(slot, 0);
        if (slot > 0) A(slot, ATTR_AGE) = age;
        RebuildObjectLists();
        return slot;
    }
    // One frame of an update with the tables kept small: fresh bullets only, an empty sprite list.
    virtual void Step(void (*update)(int), int slot) {
        ClearBullets();
        ClearSpriteList();
        update(slot);
    }
};

// For the last boss's forms, which fill the field: the ship far from the bosses and their arms,
// so there is no contact and no volley turns into the close-range bonus.
class FarShipTest : public EnemyTest {
protected:
    void StartGame(int level) override {
        EnemyTest::StartGame(level);
        PlacePlayer(200, 800);
    }
};

}  // namespace enemy_test
