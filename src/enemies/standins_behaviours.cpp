// TEMPORARY stand-ins for the enemy behaviours and the common enemy step until they land: each
// behaviour only moves its enemy by its velocity and ends in the common step, which only ages
// it. All are weak, so a real behaviour replaces its stand-in as soon as it is linked; delete
// each one when its owner has landed.
#include "world/objects.h"

// Stand-in until the common enemy step lands.
__attribute__((weak)) void UpdateEnemyCommon(int slot) { ObjectAttr(slot, ATTR_AGE) += 1; }

static void MoveAndCommon(int slot) {
    ObjectAttr(slot, ATTR_X) += ObjectAttr(slot, ATTR_VEL_X);
    ObjectAttr(slot, ATTR_Y) += ObjectAttr(slot, ATTR_VEL_Y);
    UpdateEnemyCommon(slot);
}

#define QUENDRA_STANDIN_BEHAVIOUR(name) \
    __attribute__((weak)) void name(int slot) { MoveAndCommon(slot); }

QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind00)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyDefault)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind02)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind06)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind07)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind08)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind09)
QUENDRA_STANDIN_BEHAVIOUR(UpdateBossWreck)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind12)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind13)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind16)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind19)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind20)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind21)
QUENDRA_STANDIN_BEHAVIOUR(UpdateBossGaugeTracker)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind23)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind24)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind27)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind28)
QUENDRA_STANDIN_BEHAVIOUR(UpdateTimeFillSpawner)
QUENDRA_STANDIN_BEHAVIOUR(UpdateCorridorSpawner)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind31)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind32)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind33)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind34)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind35)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind36)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind37)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind38)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind42)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind43To45)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind47)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind48)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind49)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind50)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind51)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind52)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind54)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind55)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind56)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind57)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind58)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind60)
QUENDRA_STANDIN_BEHAVIOUR(UpdateEnemyKind61)
