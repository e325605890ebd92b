// What the boss tests share: reading the slots, and the bullets a frame left behind as
// (heading, speed, sprite, behaviour) with the shapes of fan the spawners make.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "world/enemy_bullets.h"
#include "world/objects.h"

namespace enemy_test {

inline int32_t& A(int slot, int attr) { return ObjectAttr(slot, attr); }

struct Bullet {
    int angle, speed, sprite, behaviour;
    bool operator==(const Bullet&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Bullet& b) {
    return os << "{" << b.angle << ", " << b.speed << ", " << b.sprite << ", " << b.behaviour
              << "}";
}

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

inline void ClearBullets() {
    for (int s : BulletSlots()) FreeObject(s);
}

inline void Origin(int s, int advance, int& x, int& y) {
    x = (A(s, BULLET_ATTR_FIXED_X) - A(s, ATTR_VEL_X) * advance) / 256;
    y = (A(s, BULLET_ATTR_FIXED_Y) - A(s, ATTR_VEL_Y) * advance) / 256;
}

inline std::vector<Bullet> Fan(int angle, int count, int step, int speed, int sprite,
                               int code = 0) {
    std::vector<Bullet> out;
    int start = (angle - ((count - 1) * step) / 2 + 1024) % 1024;
    for (int i = 0; i < count; i++) out.push_back({start + i * step, speed, sprite, code});
    return out;
}

inline std::vector<Bullet> operator+(std::vector<Bullet> a, const std::vector<Bullet>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline std::vector<int> SlotsOfKind(int kind) {
    std::vector<int> out;
    for (int s = 0; s < OBJECT_SLOTS; s++)
        if (A(s, ATTR_KIND) == KIND_ENEMY + kind) out.push_back(s);
    return out;
}

}  // namespace enemy_test
