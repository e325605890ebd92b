// The sprite ids the enemy behaviours and compositions name: cells of the bullet grid, sparks,
// debris, shadows, glows and the pieces enemies are composed of. One name per id.
#pragma once

// The bullet grid: ten rows of sixteen cells, four animation frames to each colour group. A cell
// is named by its shape (its row) and the colour it is drawn in; colours repeat every five
// groups, so the names do not follow one pattern. A behaviour that colours its bullets by a work
// value counts on from a row's first cell in steps of BULLET_COLOUR_STEP.
constexpr int BULLET_COLOUR_STEP = 4;

constexpr int SPRITE_GRAIN_RED = 1536;  // row 0
constexpr int SPRITE_GRAIN_VIOLET = 1548;
constexpr int SPRITE_ARROW_CYAN = 1552;  // row 1
constexpr int SPRITE_ARROW_RED = 1556;
constexpr int SPRITE_ARROW_BLUE = 1560;
constexpr int SPRITE_ARROW_AMBER = 1564;
constexpr int SPRITE_NEEDLE_VIOLET = 1568;  // row 2
constexpr int SPRITE_NEEDLE_CYAN = 1572;
constexpr int SPRITE_NEEDLE_RED = 1576;
constexpr int SPRITE_EGG_AMBER = 1584;  // row 3
constexpr int SPRITE_EGG_VIOLET = 1588;
constexpr int SPRITE_EGG_CYAN = 1592;
constexpr int SPRITE_EGG_RED = 1596;
constexpr int SPRITE_SMALL_ORB_BLUE = 1600;  // row 4
constexpr int SPRITE_SMALL_ORB_AMBER = 1604;
constexpr int SPRITE_SMALL_ORB_VIOLET = 1608;
constexpr int SPRITE_SMALL_ORB_CYAN = 1612;
constexpr int SPRITE_ORB_RED = 1616;  // row 5
constexpr int SPRITE_ORB_BLUE = 1620;
constexpr int SPRITE_ORB_AMBER = 1624;
constexpr int SPRITE_ORB_VIOLET = 1628;
constexpr int SPRITE_LARGE_ORB_CYAN = 1632;  // row 6
constexpr int SPRITE_LARGE_ORB_RED = 1636;
constexpr int SPRITE_LARGE_ORB_AMBER = 1644;
constexpr int SPRITE_STAR_VIOLET = 1648;  // row 7
constexpr int SPRITE_RING_BLUE = 1660;
constexpr int SPRITE_RING_AMBER = 1664;  // row 8
constexpr int SPRITE_RING_VIOLET = 1668;
constexpr int SPRITE_RING_RED = 1676;
constexpr int SPRITE_REACTION_BULLET = 1680;  // row 9: the death reaction's bullets
constexpr int SPRITE_DEBRIS = 1692;           // flying debris and smoke

// Spark strips of eight frames each.
constexpr int SPRITE_SPARK_AMBER = 43;
constexpr int SPRITE_SPARK_BLUE = 51;

// The proximity bonus's rising picture.
constexpr int SPRITE_PROXIMITY_BONUS = 95;

// Shadows named by the compositions themselves: unlike the enemy's own shadow they stay while
// the enemy fades beyond an edge.
constexpr int SHADOW_SMALL = 68;
constexpr int SHADOW_MEDIUM = 2092;
constexpr int SHADOW_LARGE = 2102;

// Glows.
constexpr int SPRITE_FIXED_GLOW = 77;  // six frames of four updates each
constexpr int SPRITE_ADD_GLOW = 96;
constexpr int SPRITE_LARGE_GLOW = 3184;  // 256 x 128

// Enemy pieces. The small enemies and orbiters run in rows of eight animation frames.
constexpr int SPRITE_SMALL_FRAMES = 2048;
constexpr int SPRITE_ORBIT_FRAMES = 2056;
constexpr int SPRITE_ARM = 2094;  // + 1: the arm opened
constexpr int SPRITE_GUN_PIECE = 2097;
constexpr int SPRITE_BOSS_BODY = 2099;
constexpr int SPRITE_TWIN_GUNS = 2100;
constexpr int SPRITE_TOP_PIECE = 2103;
constexpr int SPRITE_ORBITER = 2108;
constexpr int SPRITE_SIDE_PIECE = 2115;
constexpr int SPRITE_SEGMENT = 2116;  // + 1: the segment with its gun out
constexpr int SPRITE_TAIL = 2118;
constexpr int SPRITE_CLAW_ARM = 2125;  // + 11: the claw arm open
constexpr int SPRITE_JOINT = 2126;
constexpr int SPRITE_PART_UPPER = 2127;
constexpr int SPRITE_PART_LOWER = 2128;
constexpr int SPRITE_PART_FRONT = 2129;
constexpr int SPRITE_PART_CORE = 2130;
constexpr int SPRITE_POD_TURRET = 2131;
constexpr int SPRITE_ROUND_BODY = 2132;
constexpr int SPRITE_CLAW_TIP = 2135;
constexpr int SPRITE_RADAR_TOP = 2144;
constexpr int SPRITE_FORTRESS = 2145;
constexpr int SPRITE_CARRIER = 2146;
constexpr int SPRITE_CARRIER_ARM = 2147;
constexpr int SPRITE_SIDE_POD_LEFT = 2149;
constexpr int SPRITE_SIDE_POD_RIGHT = 2150;  // + 1..3: the carried load
constexpr int SPRITE_WALKER = 2154;
constexpr int SPRITE_CROWN_BASE = 2170;
constexpr int SPRITE_CROWN_UPPER = 2171;
constexpr int SPRITE_CROWN_SIDE = 2172;
constexpr int SPRITE_TURRET_BASE = 2174;  // + the turret's number on boss 55's arm
constexpr int SPRITE_MINION_BASE = 2184;  // three frames of eight facings
constexpr int SPRITE_FINAL_ORB = 2209;
