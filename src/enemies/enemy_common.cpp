// The common enemy step: drop-in, boss gauge, death (debris, sound, bullet cancel, tally start,
// score, level step, death reaction, item rings, next form) and, while alive, flash, contact,
// edge fade and removal, sinking at the lower edges and the sprite composition.
#include "enemies/enemy_common.h"

#include <cstdint>

#include "base/screen.h"
#include "base/sound.h"
#include "base/sprite_list.h"
#include "base/wrapping.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_sprite_ids.h"
#include "enemies/enemy_sprites.h"
#include "enemies/enemy_step.h"
#include "world/effects.h"
#include "world/enemy_bullets.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/items.h"
#include "world/objects.h"
#include "world/player.h"

// Death: the debris burst.
static constexpr int DEBRIS_HEIGHT = 16;
static constexpr int DEBRIS_PIECES = 16;
static constexpr int DEBRIS_SPEED = 800;
// The death sound is the large one for anything sturdier than this.
static constexpr int LARGE_EXPLOSION_ABOVE_LIFE = 8;
// The landing sound is the heavy one for a kind whose row is sturdier than this and solid.
static constexpr int HEAVY_LANDING_ABOVE_LIFE = 40;

// Death reactions: below FEW_BULLETS three aimed fans; up to SPRAY_MAX a spray (the bonus inside
// the ring only below BONUS_SPRAY_BELOW); from RING_FROM a full aimed ring.
static constexpr int REACTION_FEW_BULLETS = 8;
static constexpr int REACTION_BONUS_SPRAY_BELOW = 32;
static constexpr int REACTION_RING_FROM = 128;
static constexpr int REACTION_FANS = 3;
static constexpr int REACTION_SPEED = 640;
static constexpr int REACTION_FAN_SPEED_STEP = 80;
static constexpr int REACTION_FAN_STEP = 48;
static constexpr int REACTION_ADVANCE = 8;

// The proximity bonus's rising picture.
static constexpr int BONUS_SPRITE_Y_OFFSET = 256;
static constexpr int BONUS_SPRITE_HEIGHT_OFFSET = 160;
static constexpr int BONUS_SPRITE_SCALE = 100;
static constexpr int BONUS_SPRITE_LIFE = 4;
static constexpr int BONUS_SPRITE_SCALE_STEP = 8;

// Item rings: each ring holds 4 more than the one inside it and lies 12 further out.
static constexpr int FIRST_RING_CAPACITY = 8;
static constexpr int RING_CAPACITY_STEP = 4;
static constexpr int FIRST_RING_RADIUS = 48;
static constexpr int RING_RADIUS_STEP = 12;
static constexpr int ITEM_SPARK_HEIGHT = 16;
static constexpr int ITEM_SPARKS_PER_RING_ITEM = 4;
static constexpr int ITEM_SPARKS_SINGLE = 16;
static constexpr int ITEM_SPARK_SPEED = 800;

// Beyond an edge an enemy fades by 4 per unit of overshoot and is gone past this.
static constexpr int EDGE_REMOVE_ABOVE = 63;
static constexpr int EDGE_FADE_PER_UNIT = 4;
static constexpr int FULL_BLEND = 255;

// What the step copies at its start. Later steps use these, not the attributes, unless they
// name an attribute: a death reads the flags as they stood but NextForm as it stands.
struct CommonStep {
    int slot;
    int x, y;
    int age;
    int sprite;
    int flags;
    const EnemyKindRow* row;
};

bool InsideProximityRing(int x, int y, int radius) {
    return DistanceSqToPlayer(x, y) < radius * radius;
}

// The rising picture sits on the enemy's own height, whatever the point it is paid at.
void PayProximityBonus(int slot, int x, int y) {
    AwardProximityScore(x, y);
    SpawnFadingSprite(x, y + BONUS_SPRITE_Y_OFFSET,
                      Attr(slot, ENEMY_ATTR_HEIGHT) + BONUS_SPRITE_HEIGHT_OFFSET,
                      BONUS_SPRITE_SCALE, 0, 0, SPRITE_PROXIMITY_BONUS, BONUS_SPRITE_LIFE,
                      BONUS_SPRITE_SCALE_STEP);
    PlaySoundEffect(SE_BONUS);
}

// ---------------------------------------------------------------------------------------------
// Every frame

static void DropIn(const CommonStep& e) {
    int slot = e.slot;
    if (Attr(slot, ENEMY_ATTR_LANDED) >= 1) return;
    Attr(slot, ENEMY_ATTR_HEIGHT) -= Attr(slot, ENEMY_ATTR_DROP_SPEED);
    Attr(slot, ENEMY_ATTR_DROP_SPEED) += 1;
    if (Attr(slot, ENEMY_ATTR_HEIGHT) >= e.row->LandedHeight) return;
    Attr(slot, ENEMY_ATTR_HEIGHT) = e.row->LandedHeight;
    Attr(slot, ENEMY_ATTR_LANDED) += 1;
    bool heavy = e.row->Life > HEAVY_LANDING_ABOVE_LIFE && e.row->RadiusBase > 0;
    PlaySoundEffect(heavy ? SE_EXPLOSION_SMALL : SE_MENU_MOVE);
}

// One point per frame towards the life left, so a heavy hit drains the gauge visibly.
static void PublishBossGauge(const CommonStep& e) {
    if (!(e.flags & ENEMY_FLAG_BOSS_GAUGE)) return;
    GameStateAttr(GS_BOSS_LABEL) = e.row->GaugeLabel;
    int maxLife = Attr(e.slot, ENEMY_ATTR_MAX_LIFE);
    // A behaviour that zeroed MaxLife would divide by zero; such a gauge reads empty instead.
    int percent =
        maxLife != 0
            ? static_cast<int>(static_cast<int64_t>(Attr(e.slot, ENEMY_ATTR_LIFE)) * 100 / maxLife)
            : 0;
    int32_t& gauge = GameStateAttr(GS_BOSS_GAUGE);
    if (gauge < percent) gauge += 1;
    if (gauge > percent) gauge -= 1;
}

// ---------------------------------------------------------------------------------------------
// Death

// Happens to every death, rewarded or not.
static void Explode(const CommonStep& e) {
    SpawnDebrisBurst(e.x, e.y, DEBRIS_HEIGHT, DEBRIS_PIECES, DEBRIS_SPEED, SPRITE_DEBRIS);
    bool large = Attr(e.slot, ENEMY_ATTR_MAX_LIFE) > LARGE_EXPLOSION_ABOVE_LIFE;
    PlaySoundEffect(large ? SE_EXPLOSION_LARGE : SE_EXPLOSION_SMALL);
    // Before the death reaction, so the reaction's own bullets stay.
    if (e.flags & ENEMY_FLAG_CANCELS_BULLETS) CancelEnemyBullets(false);
    if (e.flags & ENEMY_FLAG_ENDS_AREA) {
        GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_TALLY;
        GameStateAttr(GS_TALLY_FRAME) = 0;
    }
}

// The revenge fire, aimed from the dying enemy at the player. A small reaction close to the
// player turns into the proximity bonus instead; a full ring comes whatever the distance.
static void FireDeathReaction(const CommonStep& e) {
    int n = e.row->DeathReaction;
    bool inside = InsideProximityRing(e.x, e.y, ProximityRadius());
    int heading = AngleToPlayer(e.x, e.y);
    if (n < REACTION_FEW_BULLETS) {
        if (inside) {
            PayProximityBonus(e.slot, e.x, e.y);
            return;
        }
        // With n = 0 the fans make no bullet but leave their flash request standing.
        for (int i = 0; i < REACTION_FANS; i++)
            SpawnBulletFan(e.x, e.y, heading, REACTION_SPEED + REACTION_FAN_SPEED_STEP * i,
                           SPRITE_REACTION_BULLET, 0, BULLET_PLAIN, n, REACTION_FAN_STEP);
    } else if (n < REACTION_RING_FROM) {
        if (inside && n < REACTION_BONUS_SPRAY_BELOW) {
            PayProximityBonus(e.slot, e.x, e.y);
            return;
        }
        SpawnBulletSpray(e.x, e.y, heading, REACTION_SPEED, SPRITE_REACTION_BULLET,
                         REACTION_ADVANCE, BULLET_PLAIN, n, n);
    } else {
        SpawnBulletFan(e.x, e.y, heading, REACTION_SPEED, SPRITE_REACTION_BULLET, REACTION_ADVANCE,
                       BULLET_PLAIN, n, ANGLE_STEPS / n);
    }
}

static void PayRewards(const CommonStep& e) {
    GameStateAttr(GS_SCORE) = AddWrapping(GameStateAttr(GS_SCORE), e.row->ScoreValue);
    if (e.flags & ENEMY_FLAG_LEVEL_UP) ChangePhaseLevel(1);
    // Read after the level step: a level-up kind can raise the level into its own reaction.
    if (GameStateAttr(GS_PHASE_LEVEL) > e.row->ReactionLevel) FireDeathReaction(e);
    GameStateAttr(GS_AREA_KILLS) += 1;
}

// Rings around the wreck, each 4 items wider and 12 units further out than the one inside.
// The sparks show even when the death pays nothing; the items come only with a reward.
static void DropItems(const CommonStep& e, bool rewarded) {
    int count = e.row->ItemCount;
    int kind = GameStateAttr(GS_NEXT_SUSHI_KIND);  // one kind for every item of this death
    if (count == 1) {
        SpawnSparkBurst(e.x, e.y, ITEM_SPARK_HEIGHT, ITEM_SPARKS_SINGLE, ITEM_SPARK_SPEED,
                        SPRITE_SPARK_AMBER);
        if (rewarded) SpawnItem(e.x, e.y, kind);
        return;
    }
    int capacity = FIRST_RING_CAPACITY;
    int radius = FIRST_RING_RADIUS;
    int left = count;
    while (left > 0) {
        int inRing;
        if (left <= capacity) {
            inRing = left;
            left = 0;
        } else {
            inRing = capacity;
            left -= capacity;
            capacity += RING_CAPACITY_STEP;
        }
        for (int i = 0; i < inRing; i++) {
            int dx, dy;
            PolarToXY(i * ANGLE_STEPS / inRing, radius, radius, dx, dy);
            SpawnSparkBurst(e.x + dx, e.y + dy, ITEM_SPARK_HEIGHT, ITEM_SPARKS_PER_RING_ITEM,
                            ITEM_SPARK_SPEED, SPRITE_SPARK_AMBER);
            if (rewarded) SpawnItem(e.x + dx, e.y + dy, kind);
        }
        radius += RING_RADIUS_STEP;
    }
}

// The dying enemy is not drawn. Its next form takes its place before its slot is freed.
static void Die(const CommonStep& e) {
    Explode(e);
    bool rewarded = Attr(e.slot, ENEMY_ATTR_UNREWARDED) < 1;
    if (rewarded) PayRewards(e);
    DropItems(e, rewarded);
    int nextForm = Attr(e.slot, ENEMY_ATTR_NEXT_FORM);
    if (nextForm > 0) SpawnEnemy(e.x, e.y, nextForm);
    RemoveEnemy(e.slot);
}

// ---------------------------------------------------------------------------------------------
// Alive

// An enemy too far beyond an edge is removed here without reward or next form; any other is
// composed with its fade, flash and the lowering and tilting at the lower edges.
static void LiveOnField(const CommonStep& e) {
    int slot = e.slot;
    bool flashing = false;
    if (Attr(slot, ENEMY_ATTR_HIT_FLASH) > 0) {
        Attr(slot, ENEMY_ATTR_HIT_FLASH) -= 1;
        flashing = true;
    }
    if (e.row->ContactDamage > 0 && Attr(gPlayerSlot, PLAYER_ATTR_INVULN_TIMER) < 1)
        CheckEnemyContact(slot);

    int flags = 0;
    int blend = FULL_BLEND;
    int shadow = Attr(slot, ENEMY_ATTR_SHADOW_SPRITE);
    int tilt = 0;
    int overshoot = 0;
    int border = FieldBorderFlags(e.x, e.y);
    if (border != 0) overshoot = FieldOvershoot(e.x, e.y);
    if (overshoot > 0 && !(e.flags & ENEMY_FLAG_NO_EDGE_FADE)) {
        if (overshoot > EDGE_REMOVE_ABOVE) {
            RemoveEnemy(slot);
            return;
        }
        blend = FULL_BLEND - EDGE_FADE_PER_UNIT * overshoot;
        flags = SPRITE_FLAG_ALPHA;
        shadow = 0;
    }
    // Red on two frames of every four.
    if (flashing && e.age % 4 < 2) flags |= SPRITE_FLAG_RED;

    // Landed enemies beyond a lower edge sink and lean outwards, faded or not; the border
    // bits above 3 are the two lower edges.
    int height = Attr(slot, ENEMY_ATTR_HEIGHT);
    int sink = overshoot * overshoot / 4;
    if (Attr(slot, ENEMY_ATTR_LANDED) > 0) {
        if (border > (FIELD_BORDER_UPPER_LEFT | FIELD_BORDER_UPPER_RIGHT)) height -= sink / 2;
        if (border & FIELD_BORDER_LOWER_LEFT) tilt -= sink;
        if (border & FIELD_BORDER_LOWER_RIGHT) tilt += sink;
    }
    ComposeEnemySprites(slot, e.x, e.y, height, tilt, flags, blend, shadow, e.age, e.sprite);
}

void UpdateEnemyCommon(int slot) {
    CommonStep e;
    e.slot = slot;
    e.x = Attr(slot, ATTR_X);
    e.y = Attr(slot, ATTR_Y);
    e.age = Attr(slot, ATTR_AGE);
    e.sprite = Attr(slot, ATTR_SPRITE);
    e.flags = Attr(slot, ENEMY_ATTR_FLAGS);
    e.row = &EnemyKindTable[Attr(slot, ATTR_KIND) - KIND_ENEMY];

    // During the tally everything on the field dies unpaid, invulnerable kinds included.
    if (GameStateAttr(GS_PLAY_STATE) == PLAY_STATE_TALLY) {
        Attr(slot, ENEMY_ATTR_LIFE) = 0;
        Attr(slot, ENEMY_ATTR_UNREWARDED) += 1;
    }
    DropIn(e);
    PublishBossGauge(e);  // also on the death frame, before the removal clears it
    if (Attr(slot, ENEMY_ATTR_LIFE) < 1) {
        Die(e);
        return;
    }
    LiveOnField(e);
}

bool FireAimedShotOrBonus(int slot, int speed, int spriteRow, int advance, int count) {
    int x = Attr(slot, ATTR_X);
    int y = Attr(slot, ATTR_Y);
    if (InsideProximityRing(x, y, ProximityRadius())) {
        PayProximityBonus(slot, x, y);
        return false;
    }
    int sprite = SPRITE_BULLET_GRID + 16 * spriteRow + 4 * Attr(slot, ENEMY_ATTR_WORK16);
    if (count < 1)
        SpawnEnemyBulletFlash(x, y, AngleToPlayer(x, y), speed, sprite, advance, BULLET_PLAIN);
    else
        SpawnBulletStream(x, y, AngleToPlayer(x, y), speed, sprite, advance, BULLET_PLAIN, count);
    PlaySoundEffect(SE_ENEMY_SHOT);
    return true;
}
