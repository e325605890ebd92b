// The shared step helpers that read the enemy list or test slot numbers.
#include "enemies/enemy_step.h"

int CountListedEnemies(int enemyKind) {
    int n = 0;
    for (int i = 0; i < gEnemyCount; i++) {
        int s = gEnemyList[i];
        if (s != 0 && ObjectAttr(s, ATTR_KIND) == KIND_ENEMY + enemyKind) n++;
    }
    return n;
}

bool SlotHoldsKind(int slot, int kindWord) {
    return slot >= 0 && slot < OBJECT_SLOTS && ObjectAttr(slot, ATTR_KIND) == kindWord;
}

int32_t SlotAttrOrZero(int slot, int attr) {
    return slot >= 0 && slot < OBJECT_SLOTS ? ObjectAttr(slot, attr) : 0;
}
