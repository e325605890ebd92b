// The records screen driven headless by input words: the record tabs, the replay list's build,
// paging and details, deletion after the question, playback from a chosen area, bad replay files
// and replays that are not whole (listed as such, and deleted), a missing replay folder, and end to
// end games saved at the results screen (a practice game, a continued game, one that never scored),
// found and played back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/draw.h"
#include "base/frame_pacing.h"
#include "base/kit.h"
#include "base/replay_files.h"
#include "base/replay_stream.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/sound.h"
#include "frontend/frontend.h"
#include "frontend/menu_test_support.h"
#include "frontend/records.h"
#include "kit/kit_testing.h"
#include "world/enemy_bullets.h"
#include "world/game_state.h"
#include "world/play_loop.h"
#include "world/player.h"

namespace {

using namespace menu_test;

constexpr int FADE_IN_FRAMES = 32;
constexpr int LIST_BUILD_FRAMES =
    40;  // three frames of waiting and the build's 25 pumps, with room
constexpr int FIRST_ROW_Y = 112;

// --- What the kit was asked to draw, frame by frame ------------------------------------------

int AlphaOf(const Sprite* g) { return g ? g->alpha : -1; }  // -1: not drawn

// The list as shown: the slot numbers of the page's rows, and the slot of the highlighted row
// (-1 for none). Rows are 16 pixels apart while no details are open.
std::vector<int> ShownSlots(const Frame& f) {
    std::vector<int> slots;
    for (int y = FIRST_ROW_Y; ReadNumber(f, 12, y, 2) >= 0; y += 16)
        slots.push_back(ReadNumber(f, 12, y, 2));
    return slots;
}
int CursorSlot(const Frame& f) {
    for (const Sprite& g : f.sprites)
        if (g.x == 28 && g.y >= FIRST_ROW_Y && g.alpha == 255 && g.id >= SPRITE_DIGIT_0 &&
            g.id < SPRITE_DIGIT_0 + 10)
            return ReadNumber(f, 12, g.y, 2);
    return -1;
}

// --- Replay files ----------------------------------------------------------------------------

void WriteWords(const fs::path& name, const std::vector<int32_t>& words) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    for (int32_t w : words) {
        const uint32_t v = static_cast<uint32_t>(w);
        const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8),
                               static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
        out.write(bytes, 4);
    }
}

std::string SlotFile(int slot) {
    char name[32];
    std::snprintf(name, sizeof name, "replay/qndrpy%02d.rpy", slot);
    return name;
}

struct ReplaySpec {
    int score = 5000;
    std::array<int, AREAS> areaScores = {5000, 0, 0, 0, 0};
    int difficulty = 1;
    int info = MakeRecordInfoWord(0, 2, 11, 150);
    int version = REPLAY_VERSION;
    int framesPerArea = 20;
    int firstArea = -1, lastArea = -1;  // the areas played; -1: those that scored
};

// Laid out as a recording of this game is: the header, then per area played its block, a zero
// and its frame words, the next block starting over the area's last frame word, the end marker
// over the game's last; the game ended in the last area played.
std::vector<int32_t> MakeReplay(const ReplaySpec& r) {
    std::vector<int32_t> w(REPLAY_HEADER_WORDS, 0);
    w[REPLAY_HDR_MAGIC] = REPLAY_MAGIC;
    w[REPLAY_HDR_MAGIC2] = REPLAY_MAGIC2;
    w[REPLAY_HDR_VERSION] = r.version;
    w[REPLAY_HDR_DATE] = 20240607;
    w[REPLAY_HDR_SEED] = 12345;
    w[REPLAY_HDR_SCORE] = r.score;
    for (int a = 0; a < AREAS; a++) w[REPLAY_HDR_AREA_SCORE + a] = r.areaScores[a];
    w[REPLAY_HDR_DIFFICULTY] = r.difficulty;
    w[REPLAY_HDR_INFO] = r.info;
    w[REPLAY_HDR_SUSHI] = 42;
    w[REPLAY_HDR_MODE_FLAGS] = MODE_PLAY;
    for (int a = 0; a < AREAS; a++) {
        if (r.firstArea < 0 ? r.areaScores[a] <= 0 : a < r.firstArea || a > r.lastArea) continue;
        w[REPLAY_HDR_INFO] = (r.info & ~0xF) | a;
        if (w.size() > REPLAY_HEADER_WORDS) w.pop_back();
        w.insert(w.end(), {REPLAY_AREA_MARKER, a + 1, 1, 2, 11, 1000000, 0});
        w.insert(w.end(), r.framesPerArea, 0);
    }
    w.back() = REPLAY_END_MARKER;
    w[REPLAY_HDR_BYTE_SIZE] = static_cast<int32_t>(4 * w.size());
    return w;
}

void WriteReplay(int slot, const ReplaySpec& r = {}) { WriteWords(SlotFile(slot), MakeReplay(r)); }

// --- Input, fed frame by frame through the pump hook ----------------------------------------

Script OpenList() {
    return Script().Idle(FADE_IN_FRAMES + 2).Presses(RAW_INPUT_RIGHT, 3).Idle(LIST_BUILD_FRAMES);
}

// Menu frames take the script's words. Play frames (the stage's frame counter, which every play
// frame moves on from the stretch's 0, moved since the last pump) and the pumps of a playback's
// area seek (the replay cursor moved past the header) are watched instead and take no script word.
// Once the script has run out and the screen still goes on, the window is closed, so a screen that
// never leaves fails instead of hanging.
constexpr int NO_STAGE_FRAME = -12345;
constexpr int BROWSER_GRACE_PUMPS = 120;

struct Driver {
    std::vector<int> script;
    size_t next = 0;
    int menuPumps = 0;
    int seekPumps = 0;
    int lastStageFrame = NO_STAGE_FRAME;
    int lastCursor = 0;
    int playInput = 0;  // the raw word of play frames
    int quitAt = 1;     // pause is pressed after this many play frames; -1: never
    int playFrames = 0;
    int firstScore = -1, firstArea = -1, firstMode = -1;
    int lowestArea = AREAS, highestArea = -1;
    void (*onMenuPump)(Driver&) = nullptr;
    // Acts on the game between play frames, the same in a recording and in its playback.
    void (*onPlayFrame)() = nullptr;
    std::vector<std::array<int, 4>> trace;  // area, stage frame, score, stocks of each play frame
};

void DriverHook(int, void* user) {
    Driver& d = *static_cast<Driver*>(user);
    const int stageFrame = GameStateAttr(GS_FRAME);
    const int cursor = gReplayCursor;
    const bool playFrame = stageFrame != d.lastStageFrame && stageFrame > 0;
    const bool seeking = !playFrame && cursor != d.lastCursor && cursor > REPLAY_HEADER_WORDS;
    d.lastCursor = cursor;
    d.lastStageFrame = stageFrame;
    if (playFrame) {
        if (d.playFrames++ == 0) {
            d.firstScore = GameStateAttr(GS_SCORE);
            d.firstArea = GameStateAttr(GS_AREA);
            d.firstMode = GameStateAttr(GS_MODE_FLAGS);
        }
        d.lowestArea = std::min(d.lowestArea, GameStateAttr(GS_AREA));
        d.highestArea = std::max(d.highestArea, GameStateAttr(GS_AREA));
        d.trace.push_back({GameStateAttr(GS_AREA), stageFrame, GameStateAttr(GS_SCORE),
                           GameStateAttr(GS_STOCKS)});
        if (d.onPlayFrame) d.onPlayFrame();
        KitTestSetInput(d.quitAt >= 0 && d.playFrames >= d.quitAt ? RAW_PAUSE : d.playInput);
        return;
    }
    if (seeking) {
        d.seekPumps++;
        return;
    }
    if (d.onMenuPump) d.onMenuPump(d);
    KitTestSetInput(d.next < d.script.size() ? d.script[d.next++] : 0);
    if (++d.menuPumps > static_cast<int>(d.script.size()) + BROWSER_GRACE_PUMPS)
        KitTestRequestClose();
}

// Runs a screen or a game under the driver.
template <typename Screen>
int Drive(Driver& d, int firstInput, Screen screen) {
    d.lastCursor = gReplayCursor;
    KitTestSetInput(firstInput);
    KitTestSetPumpHook(DriverHook, &d);
    int result = screen();
    KitTestSetPumpHook(nullptr, nullptr);
    return result;
}

// --- The fixture -----------------------------------------------------------------------------

class ReplayBrowserTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        fs::create_directory("replay");
        InitGameState(1);
        GameStateAttr(GS_FRAME) = NO_STAGE_FRAME;
        driver_ = Driver{};
        KitTestTakeCalls();
    }

    int Run(const Script& s) {
        driver_.script = s.words;
        KitTestTakeCalls();
        int result = Drive(driver_, 0, RunReplayBrowser);
        frames_ = SplitFrames(KitTestTakeCalls());
        return result;
    }

    // The last frame that drew the list's rows, before the window closed.
    const Frame& LastListFrame() const {
        for (size_t i = frames_.size(); i-- > 0;)
            if (ReadNumber(frames_[i], 12, FIRST_ROW_Y, 2) >= 0) return frames_[i];
        return frames_.back();
    }

    Driver driver_;
};

// ---------------------------------------------------------------------------------------------

TEST_F(ReplayBrowserTest, TheRecordTabsShowEachDifficultysTableAndCancelLeaves) {
    for (int d = 0; d < DIFFICULTIES; d++)
        gSettings[RecordEntrySlot(d, 0) + RECORD_SCORE] = 1000 + d;
    Script s = Script().Idle(FADE_IN_FRAMES + 2);
    for (int d = 0; d < DIFFICULTIES; d++) s.Idle(2).Press(RAW_INPUT_RIGHT);
    s.Presses(RAW_INPUT_LEFT, 3).Press(RAW_BREAK).Idle(40);

    EXPECT_EQ(Run(s), 0) << "left with cancel";

    // Every frame with a record tab bright shows that difficulty's table, the other tabs dim.
    const int tabX[DIFFICULTIES] = {40, 144, 280};
    for (int d = 0; d < DIFFICULTIES; d++) {
        int shown = 0;
        for (const Frame& f : frames_) {
            const Sprite* tab = FindSpriteAt(f, tabX[d], 64, SPRITE_DIFFICULTY + d);
            if (!tab || tab->alpha != 255) continue;
            shown++;
            EXPECT_EQ(ReadNumber(f, 92, 144, 7), 1000 + d) << "tab " << d;
            for (int k = 0; k < DIFFICULTIES; k++) {
                if (k != d) {
                    EXPECT_EQ(AlphaOf(FindSpriteAt(f, tabX[k], 64, SPRITE_DIFFICULTY + k)), 95)
                        << "tab " << k;
                }
            }
        }
        EXPECT_GT(shown, 2) << "tab " << d;
    }
}

TEST_F(ReplayBrowserTest, TheListIsBuiltOnceBehindAProgressBarAndMarksFilesThatAreNoReplays) {
    const std::vector<int32_t> good = MakeReplay({});
    WriteReplay(0);
    WriteWords(SlotFile(1), std::vector<int32_t>(good.begin(), good.begin() + 3));  // truncated
    std::ofstream(SlotFile(2)) << "a letter that happens to have the name of a replay file\n";
    std::ofstream(SlotFile(3));  // empty
    fs::create_directory(SlotFile(4));
    std::vector<int32_t> hostile = good;
    hostile[REPLAY_HDR_DIFFICULTY] = 7;
    WriteWords(SlotFile(5), hostile);
    hostile = good;
    hostile[REPLAY_HDR_INFO] = MakeRecordInfoWord(0, 9, 11, 0);
    WriteWords(SlotFile(6), hostile);
    std::vector<int32_t> huge = good;
    huge.resize(REPLAY_WORDS + 1, 0);
    WriteWords(SlotFile(7), huge);
    // Accepted, but every number it shows is out of the ordinary.
    std::vector<int32_t> odd = good;
    odd[REPLAY_HDR_SCORE] = INT32_MIN;
    odd[REPLAY_HDR_DATE] = -1;
    odd[REPLAY_HDR_VERSION] = 65535;
    odd[REPLAY_HDR_SUSHI] = INT32_MAX;
    odd[REPLAY_HDR_INFO] = static_cast<int32_t>(0xFFFF0000u | 0xFF00 | 4 << 4);
    for (int a = 1; a < AREAS; a++) odd[REPLAY_HDR_AREA_SCORE + a] = INT32_MIN + a;
    WriteWords(SlotFile(98), odd);
    WriteReplay(99);

    // Into the list, down to the odd replay and into its details, back to tab 2 and to the list
    // again: no second build.
    Script s = OpenList().Presses(RAW_INPUT_DOWN, 7).Press(RAW_SHOT).Idle(2).Press(RAW_INPUT_DOWN);
    s.Idle(2).Press(RAW_BREAK).Press(RAW_INPUT_LEFT).Press(RAW_INPUT_RIGHT).Idle(2);

    EXPECT_EQ(Run(s), -1);

    // Every file is listed, those that cannot be played marked so; the folder is not a file.
    EXPECT_EQ(ShownSlots(LastListFrame()), (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 98, 99}));
    for (int row = 1; row <= 6; row++)
        EXPECT_NE(FindBitmapText(LastListFrame(), 47, FIRST_ROW_Y + 16 * row, "CANNOT PLAY"),
                  nullptr)
            << "row " << row;
    EXPECT_EQ(CountBitmapText(frames_, 40, 96, "FILE CHECKING"), 2) << "shown twice, once";
    std::vector<int> steps;
    for (const Frame& f : frames_)
        for (const Rect& r : f.rects)
            if (r.filled && r.y1 == 128 && r.y2 == 136) steps.push_back(r.x1);
    ASSERT_EQ(steps.size(), 50u) << "25 steps, each shown twice";
    for (int i = 0; i < 25; i++) EXPECT_EQ(steps[2 * i], 40 + 4 * i);
    // The odd replay's details: only the first area was played, so down stays on it.
    const int oddRow = FIRST_ROW_Y + 16 * 7;
    const Frame* details = nullptr;
    for (const Frame& f : frames_)
        if (FindBitmapText(f, 368, oddRow + 15, "DELETE")) details = &f;
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(AlphaOf(FindBitmapText(*details, 160, oddRow + 15, "AREA1")), 255);
    EXPECT_EQ(AlphaOf(FindBitmapText(*details, 160, oddRow + 30, "AREA2")), 95);
    EXPECT_EQ(ReadNumber(*details, 224, oddRow + 30, 8), -1) << "no score for an area not played";
    EXPECT_EQ(AlphaOf(FindBitmapText(*details, 47, oddRow + 15, "VER")), 95)
        << "not this game's version";
}

TEST_F(ReplayBrowserTest, PagesHoldSixteenRowsAndTheCursorStaysWithinItsPage) {
    struct Case {
        const char* what;
        int replays;
        Script moves;
        std::vector<int> shownRows;  // row indices of the page shown at the end
        int cursorRow;
    };
    auto rows = [](int from, int to) {
        std::vector<int> r;
        for (int i = from; i < to; i++) r.push_back(i);
        return r;
    };
    std::vector<Case> cases = {
        {"16 rows: right stays on the one page with the same row", 16,
         Script().Presses(RAW_INPUT_DOWN, 3).Press(RAW_INPUT_RIGHT), rows(0, 16), 3},
        {"17 rows: right from row 5 goes to the last row", 17,
         Script().Presses(RAW_INPUT_DOWN, 5).Press(RAW_INPUT_RIGHT), rows(16, 17), 16},
        {"17 rows: right twice wraps to the first page", 17,
         Script().Presses(RAW_INPUT_DOWN, 5).Presses(RAW_INPUT_RIGHT, 2), rows(0, 16), 0},
        {"up on a page's first row does nothing", 17,
         Script().Press(RAW_INPUT_RIGHT).Press(RAW_INPUT_UP), rows(16, 17), 16},
        {"down stops at the page's last row", 17, Script().Presses(RAW_INPUT_DOWN, 20), rows(0, 16),
         15},
        {"the right that brings the loaded list back also turns its page", 17,
         Script().Presses(RAW_INPUT_DOWN, 2).Press(RAW_INPUT_LEFT).Press(RAW_INPUT_RIGHT),
         rows(16, 17), 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < c.replays; i++) WriteReplay(2 * i + 1);  // slots 1, 3, 5, ..
        Script s = OpenList();
        s.words.insert(s.words.end(), c.moves.words.begin(), c.moves.words.end());
        s.Idle(2);

        EXPECT_EQ(Run(s), -1);

        const Frame& f = frames_.back();
        std::vector<int> expectedSlots;
        for (int row : c.shownRows) expectedSlots.push_back(2 * row + 1);
        EXPECT_EQ(ShownSlots(f), expectedSlots);
        EXPECT_EQ(CursorSlot(f), 2 * c.cursorRow + 1);
        EXPECT_EQ(FindBitmapText(f, 560, 64, "NEXT >") != nullptr, c.replays >= 16);
        NextCase();
    }
}

TEST_F(ReplayBrowserTest, DeleteAsksFirstAndYesRemovesTheFileAndRebuildsTheList) {
    struct Case {
        int answer;  // RAW_INPUT_LEFT for YES, RAW_INPUT_RIGHT for NO
        bool removed;
    } cases[] = {{RAW_INPUT_LEFT, true}, {RAW_INPUT_RIGHT, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed ? "yes" : "no");
        for (int slot : {4, 7, 9}) WriteReplay(slot);
        // The last row, its details, DELETE, the question, the answer, confirm.
        Script s = OpenList().Presses(RAW_INPUT_DOWN, 2).Press(RAW_SHOT).Press(RAW_INPUT_RIGHT);
        s.Press(RAW_SHOT).Idle(2).Press(c.answer).Press(RAW_SHOT).Idle(LIST_BUILD_FRAMES);

        EXPECT_EQ(Run(s), -1);

        EXPECT_EQ(GetReplayFileSize(9) == -1, c.removed);
        EXPECT_EQ(GetReplayFileSize(7) > 0, true);
        EXPECT_EQ(CountBitmapText(frames_, 368, FIRST_ROW_Y + 32 + 30, "ARE YOU SURE?") > 0, true);
        EXPECT_EQ(CountBitmapText(frames_, 40, 96, "FILE CHECKING"), c.removed ? 4 : 2);
        const Frame& f = frames_.back();
        if (c.removed) {
            EXPECT_EQ(ShownSlots(f), (std::vector<int>{4, 7}));
            EXPECT_EQ(CursorSlot(f), 7) << "lowered to the new last row";
            EXPECT_EQ(FindBitmapText(f, 368, FIRST_ROW_Y + 16 + 15, "DELETE"), nullptr)
                << "details closed";
        } else {
            EXPECT_EQ(CursorSlot(f), 9);
            EXPECT_NE(FindBitmapText(f, 368, FIRST_ROW_Y + 32 + 15, "DELETE"), nullptr)
                << "details still open";
            EXPECT_EQ(FindBitmapText(f, 368, FIRST_ROW_Y + 32 + 30, "ARE YOU SURE?"), nullptr);
        }
        NextCase();
    }
}

TEST_F(ReplayBrowserTest, DeletingThePagesOnlyRowShowsThePageTheCursorLandsOn) {
    for (int slot = 0; slot < 17; slot++) WriteReplay(slot);
    Script s =
        OpenList().Press(RAW_INPUT_RIGHT).Press(RAW_SHOT).Press(RAW_INPUT_RIGHT).Press(RAW_SHOT);
    s.Idle(2).Press(RAW_INPUT_LEFT).Press(RAW_SHOT).Idle(LIST_BUILD_FRAMES);

    EXPECT_EQ(Run(s), -1);

    EXPECT_EQ(GetReplayFileSize(16), -1);
    std::vector<int> firstPage;
    for (int slot = 0; slot < 16; slot++) firstPage.push_back(slot);
    EXPECT_EQ(ShownSlots(frames_.back()), firstPage);
    EXPECT_EQ(CursorSlot(frames_.back()), 15);
    EXPECT_EQ(FindBitmapText(frames_.back(), 560, 64, "NEXT >") != nullptr, true)
        << "16 rows are left";
}

TEST_F(ReplayBrowserTest, CancelClosesTheDetailsAndTakesBackAPendingDelete) {
    WriteReplay(0);
    WriteReplay(1);
    // Into the question on the first replay, cancel, then the second replay's details, left and
    // confirm: had the question stayed, this would delete it.
    Script s = OpenList().Press(RAW_SHOT).Press(RAW_INPUT_RIGHT).Press(RAW_SHOT).Press(RAW_BREAK);
    s.Press(RAW_INPUT_DOWN).Press(RAW_SHOT).Press(RAW_INPUT_LEFT).Press(RAW_SHOT).Idle(20);

    EXPECT_EQ(Run(s), -1);

    EXPECT_GT(driver_.playFrames, 0) << "the confirm played the second replay's first area";
    const Frame& f = frames_.back();
    EXPECT_EQ(FindBitmapText(f, 368, FIRST_ROW_Y + 16 + 30, "ARE YOU SURE?"), nullptr);
    const Sprite* del = FindBitmapText(f, 368, FIRST_ROW_Y + 16 + 15, "DELETE");
    ASSERT_NE(del, nullptr) << "the second replay's details are open";
    EXPECT_EQ(del->alpha, 95) << "with its area chosen, not DELETE";
    EXPECT_EQ(AlphaOf(FindBitmapText(f, 160, FIRST_ROW_Y + 16 + 15, "AREA1")), 255);
    EXPECT_GT(GetReplayFileSize(0), 0);
    EXPECT_GT(GetReplayFileSize(1), 0);
}

// A game lost before its first point is a replay like any other: its details open on the area it
// played, showing the score it had there, it plays, and it can be deleted.
TEST_F(ReplayBrowserTest, AReplayThatNeverScoredOpensPlaysAndCanBeDeleted) {
    WriteReplay(3, {.score = 0, .areaScores = {0, 0, 0, 0, 0}, .firstArea = 0, .lastArea = 0});
    Script s = OpenList().Press(RAW_SHOT).Press(RAW_INPUT_DOWN).Press(RAW_SHOT).Idle(20);
    s.Press(RAW_INPUT_RIGHT).Press(RAW_SHOT).Idle(2).Press(RAW_INPUT_LEFT).Press(RAW_SHOT);
    s.Idle(LIST_BUILD_FRAMES);

    EXPECT_EQ(Run(s), -1);

    const Frame* details = nullptr;
    for (const Frame& f : frames_)
        if (!details && FindBitmapText(f, 368, FIRST_ROW_Y + 15, "DELETE")) details = &f;
    ASSERT_NE(details, nullptr) << "the details opened";
    EXPECT_EQ(AlphaOf(FindBitmapText(*details, 160, FIRST_ROW_Y + 15, "AREA1")), 255);
    EXPECT_EQ(ReadNumber(*details, 224, FIRST_ROW_Y + 15, 8), 0) << "the area's score, 0";
    EXPECT_EQ(ReadNumber(*details, 224, FIRST_ROW_Y + 30, 8), -1) << "an area not played";
    EXPECT_GT(driver_.playFrames, 0) << "played, down finding no area below";
    EXPECT_EQ(driver_.firstArea, 0);
    EXPECT_EQ(driver_.firstMode, MODE_PLAY | MODE_PLAYBACK);
    EXPECT_EQ(GetReplayFileSize(3), -1) << "deleted";
    EXPECT_NE(FindBitmapText(frames_.back(), 40, 96, "NO REPLAY FILE"), nullptr);
}

// From the area its recording started in, a replay plays whole (a continued game's starts later
// than the first area); from a later area, that area alone. The details open on the first area
// played, and up and down move over the areas played, whatever they scored.
TEST_F(ReplayBrowserTest, PlayingFromAnAreaPlaysThatAreaAloneFromTheScoreTheReplayHadBeforeIt) {
    const ReplaySpec fromFirst = {.score = 40000, .areaScores = {10000, 25000, 40000, 0, 0}};
    const ReplaySpec continued = {
        .score = 45000, .areaScores = {0, 0, 30000, 45000, 0}, .firstArea = 2, .lastArea = 3};
    const ReplaySpec nothingScored = {
        .score = 0, .areaScores = {0, 0, 0, 0, 0}, .firstArea = 1, .lastArea = 3};
    struct Case {
        const char* line;
        ReplaySpec replay;
        Script moves;
        int area;
        int mode;
        int startScore;
    } cases[] = {
        {"AREA1", fromFirst, Script(), 0, MODE_PLAY | MODE_PLAYBACK, 0},
        {"AREA3, a third down finding no area below", fromFirst,
         Script().Presses(RAW_INPUT_DOWN, 3), 2, MODE_PLAY | MODE_PLAYBACK | MODE_SINGLE_AREA,
         25000},
        {"a continued game's first area, up finding none above", continued,
         Script().Press(RAW_INPUT_UP), 2, MODE_PLAY | MODE_PLAYBACK, 0},
        {"a continued game's second area", continued, Script().Press(RAW_INPUT_DOWN), 3,
         MODE_PLAY | MODE_PLAYBACK | MODE_SINGLE_AREA, 30000},
        {"areas that scored nothing: the last of them, down, down and a third down", nothingScored,
         Script().Presses(RAW_INPUT_DOWN, 3), 3, MODE_PLAY | MODE_PLAYBACK | MODE_SINGLE_AREA, 0},
        {"areas that scored nothing: down and back up to the first", nothingScored,
         Script().Press(RAW_INPUT_DOWN).Presses(RAW_INPUT_UP, 2), 1, MODE_PLAY | MODE_PLAYBACK, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WriteReplay(6, c.replay);
        Script s = OpenList().Press(RAW_SHOT);
        s.words.insert(s.words.end(), c.moves.words.begin(), c.moves.words.end());
        s.Press(RAW_SHOT).Idle(20);

        EXPECT_EQ(Run(s), -1);

        ASSERT_GT(driver_.playFrames, 0) << "the replay was played";
        EXPECT_EQ(driver_.firstArea, c.area);
        EXPECT_EQ(driver_.firstMode, c.mode);
        EXPECT_EQ(driver_.firstScore, c.startScore);
        EXPECT_EQ(driver_.lowestArea, c.area);
        EXPECT_EQ(driver_.highestArea, c.area) << "quit with pause before the area could end";
        EXPECT_EQ(CountBitmapText(frames_, 32, 187, "NOW LOADING"), 1);
        // Back in the browser as it was: the details still open on the chosen line, no fade-in.
        const Frame& f = frames_.back();
        EXPECT_NE(FindBitmapText(f, 368, FIRST_ROW_Y + 15, "DELETE"), nullptr);
        const Sprite* line = FindBitmapText(f, 160, FIRST_ROW_Y + 15 * (c.area + 1),
                                            "AREA" + std::to_string(c.area + 1));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->alpha, 255);
        NextCase();
    }
}

TEST_F(ReplayBrowserTest, AReplayFileSpoiltAfterTheListWasBuiltIsRefusedAtPlayback) {
    WriteReplay(2);
    driver_.onMenuPump = [](Driver& d) {
        // Once the list stands (past the build's pumps), the file is overwritten.
        if (d.menuPumps == FADE_IN_FRAMES + 8 + LIST_BUILD_FRAMES)
            std::ofstream(SlotFile(2)) << "garbage";
    };
    EXPECT_EQ(
        Run(OpenList().Press(RAW_SHOT).Press(RAW_SHOT).Idle(10).Presses(RAW_BREAK, 2).Idle(40)), 0);
    EXPECT_EQ(driver_.playFrames, 0);
    EXPECT_EQ(CountBitmapText(frames_, 32, 187, "NOW LOADING"), 0);
}

TEST_F(ReplayBrowserTest, AnAcceptedReplayWithAHostileBodyPlaysWithoutHarm) {
    std::vector<int32_t> w = MakeReplay({.areaScores = {100, 0, 0, 0, 0}, .framesPerArea = 400});
    // The area block's values far out of range, then input words with every bit set and random.
    w[REPLAY_HEADER_WORDS + 2] = INT32_MAX;
    w[REPLAY_HEADER_WORDS + 3] = -50;
    w[REPLAY_HEADER_WORDS + 4] = 9999;
    w[REPLAY_HEADER_WORDS + 5] = INT32_MIN;
    uint32_t x = 2463534242u;
    for (size_t i = REPLAY_HEADER_WORDS + 7; i + 1 < w.size(); i++) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        w[i] = i % 3 ? static_cast<int32_t>(x) : -1;
    }
    WriteWords(SlotFile(0), w);
    driver_.quitAt = 300;
    driver_.playInput = 0;

    Script s = OpenList().Press(RAW_SHOT).Press(RAW_SHOT).Idle(10).Presses(RAW_BREAK, 2).Idle(40);

    EXPECT_EQ(Run(s), 0) << "back in the browser and left with cancel";
    EXPECT_GE(driver_.playFrames, 300) << "the replay played";
}

// A replay that is not whole is never played as if it were: it is named on standard error with
// what is wrong, once however often the list is built, and listed as one that cannot be played,
// the same reason standing on the help line while the cursor is on it.
TEST_F(ReplayBrowserTest, AReplayThatIsNotWholeIsNamedOnceAndNeverPlayed) {
    const ReplaySpec twoAreas = {.score = 9000, .areaScores = {4000, 9000, 0, 0, 0}};
    const std::vector<int32_t> whole = MakeReplay(twoAreas);
    const size_t secondBlock = REPLAY_HEADER_WORDS + 7 + 20 - 1;
    ASSERT_EQ(whole[secondBlock], REPLAY_AREA_MARKER);
    auto with = [&whole](size_t w, int32_t word) {
        std::vector<int32_t> r = whole;
        r[w] = word;
        return r;
    };
    std::vector<int32_t> junk = whole;
    junk.push_back(0);
    struct Case {
        const char* what;
        std::vector<int32_t> words;
        const char* reason;
    } cases[] = {
        {"cut short", std::vector<int32_t>(whole.begin(), whole.begin() + secondBlock + 10),
         "its size (208 bytes) is not what its header says (276 bytes)"},
        {"the header alone", std::vector<int32_t>(whole.begin(), whole.begin() + 16),
         "its size (64 bytes) is not what its header says (276 bytes)"},
        {"a wrong size word", with(REPLAY_HDR_BYTE_SIZE, 1000),
         "its size (276 bytes) is not what its header says (1000 bytes)"},
        {"the second block's marker damaged", with(secondBlock, 0),
         "the block of area 2 is missing or damaged"},
        {"the end marker missing", with(whole.size() - 1, 0), "its end marker is missing"},
        {"junk after the end", junk,
         "its size (280 bytes) is not what its header says (276 bytes)"},
    };
    int slot = 10;
    for (const Case& c : cases) WriteWords(SlotFile(slot++), c.words);
    WriteReplay(5, twoAreas);

    testing::internal::CaptureStderr();
    std::map<int, std::set<std::string>> helpLines;  // what stood there, by the cursor's slot
    for (int run = 0; run < 2; run++) {
        // Into the list and the first row's details, its first area played, the details closed,
        // down over every other row (their details tried: nothing plays), and out.
        Script s = OpenList().Press(RAW_SHOT).Press(RAW_SHOT).Idle(10).Press(RAW_BREAK);
        for (size_t i = 0; i < std::size(cases); i++)
            s.Press(RAW_INPUT_DOWN).Press(RAW_SHOT).Press(RAW_SHOT).Press(RAW_BREAK);
        EXPECT_EQ(Run(s.Press(RAW_BREAK).Idle(40)), 0);
        EXPECT_EQ(CountBitmapText(frames_, 32, 187, "NOW LOADING"), 1);
        EXPECT_EQ(ShownSlots(LastListFrame()), (std::vector<int>{5, 10, 11, 12, 13, 14, 15}))
            << "run " << run;
        for (const Frame& f : frames_) {
            if (ReadNumber(f, 12, FIRST_ROW_Y, 2) < 0) continue;
            auto& lines = helpLines[CursorSlot(f)];
            for (const Text& t : f.texts)
                lines.insert(std::to_string(t.x) + "," + std::to_string(t.y) + " " + t.text);
        }
        driver_ = Driver{};
        GameStateAttr(GS_FRAME) = NO_STAGE_FRAME;
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(helpLines[5], std::set<std::string>{}) << "no help line under a replay that plays";
    slot = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(helpLines[slot], std::set<std::string>{std::string("40,456 ") + c.reason});
        const std::string line =
            "QUENDRA: " + SlotFile(slot++) + " cannot be played: " + c.reason + "\n";
        EXPECT_NE(said.find(line), std::string::npos) << said;
        EXPECT_EQ(said.find(line), said.rfind(line)) << "said more than once";
    }
}

// A damaged file is the player's to see and to remove: its row shows the slot and that it cannot be
// played, nothing else, and the reason stands on the help line; confirming it offers only DELETE,
// whose question is the same as for any replay; YES removes the file, NO and cancel keep it.
// Folders and pipes are no files to delete and are not listed.
TEST_F(ReplayBrowserTest, ADamagedSlotIsListedAsOneThatCannotBePlayedAndCanBeDeleted) {
    // Its reason the longest a load can give, which must still be read whole.
    std::vector<int32_t> damaged = MakeReplay({});
    damaged.resize(REPLAY_WORDS, 0);
    damaged[REPLAY_HDR_BYTE_SIZE] = INT32_MIN;
    const std::string reason =
        "its size (720000 bytes) is not what its header says (-2147483648 bytes)";
    struct Case {
        const char* what;
        Script answer;  // after the question was asked
        bool removed;
    } cases[] = {
        {"YES", Script().Press(RAW_INPUT_LEFT).Press(RAW_SHOT), true},
        {"NO", Script().Press(RAW_INPUT_RIGHT).Press(RAW_SHOT), false},
        {"cancel", Script().Press(RAW_BREAK), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteReplay(2);
        WriteWords(SlotFile(5), damaged);
        fs::create_directory(SlotFile(8));
        ASSERT_EQ(mkfifo(SlotFile(9).c_str(), 0644), 0);
        // Down to the damaged row and confirm; every other way tried, confirm: the question.
        Script s = OpenList().Press(RAW_INPUT_DOWN).Press(RAW_SHOT).Idle(2);
        s.Press(RAW_INPUT_LEFT).Press(RAW_INPUT_UP).Press(RAW_INPUT_DOWN).Press(RAW_SHOT).Idle(2);
        s.words.insert(s.words.end(), c.answer.words.begin(), c.answer.words.end());
        EXPECT_EQ(Run(s.Idle(LIST_BUILD_FRAMES)), -1);

        const int y = FIRST_ROW_Y + 16;
        const Frame* closed = nullptr;    // the damaged row at the cursor
        const Frame* open = nullptr;      // confirmed, DELETE offered
        const Frame* question = nullptr;  // DELETE confirmed
        for (const Frame& f : frames_) {
            if (CursorSlot(f) != 5) continue;
            const bool offered = FindBitmapText(f, 368, y + 15, "DELETE") != nullptr;
            const bool asked = FindBitmapText(f, 368, y + 30, "ARE YOU SURE?") != nullptr;
            if (!closed && !offered) closed = &f;
            if (!open && offered && !asked) open = &f;
            if (!question && asked) question = &f;
        }
        ASSERT_NE(closed, nullptr);
        ASSERT_NE(open, nullptr);
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(ShownSlots(*closed), (std::vector<int>{2, 5}));
        EXPECT_EQ(AlphaOf(FindBitmapText(*closed, 47, y, "CANNOT PLAY")), 255);
        EXPECT_EQ(FindBitmapText(*closed, 47, FIRST_ROW_Y, "CANNOT PLAY"), nullptr);
        EXPECT_EQ(ReadNumber(*closed, 36, y, 8), -1) << "no date";
        EXPECT_EQ(ReadNumber(*closed, 224, y, 8), -1) << "no score";
        for (const Frame* f : {closed, open, question}) {
            ASSERT_EQ(f->texts.size(), 1u) << "the help line alone";
            EXPECT_EQ(f->texts[0].text, reason);
            EXPECT_EQ(f->texts[0].x, 40);
            EXPECT_EQ(f->texts[0].y, 456);
            EXPECT_EQ(FindBitmapText(*f, 47, y + 15, "VER"), nullptr) << "no details";
            EXPECT_EQ(FindBitmapText(*f, 160, y + 15, "AREA1"), nullptr) << "no details";
            EXPECT_EQ(FindBitmapText(*f, 528, y + 15 + 75, "BYTE"), nullptr) << "no details";
        }
        EXPECT_EQ(AlphaOf(FindBitmapText(*open, 368, y + 15, "DELETE")), 255);
        EXPECT_EQ(AlphaOf(FindBitmapText(*question, 384, y + 45, "YES")), 95);
        EXPECT_EQ(driver_.playFrames, 0);
        EXPECT_EQ(driver_.seekPumps, 0);
        EXPECT_EQ(CountBitmapText(frames_, 32, 187 + 16, "NOW LOADING"), 0);
        EXPECT_EQ(fs::exists(SlotFile(5)), !c.removed);
        EXPECT_TRUE(fs::is_directory(SlotFile(8)));
        EXPECT_TRUE(fs::is_fifo(SlotFile(9)));
        EXPECT_EQ(ShownSlots(frames_.back()),
                  (c.removed ? std::vector<int>{2} : std::vector<int>{2, 5}));
        EXPECT_EQ(CountBitmapText(frames_, 40, 96, "FILE CHECKING"), c.removed ? 4 : 2);
        EXPECT_EQ(frames_.back().texts.empty(), c.removed) << "the help line goes with the row";

        NextCase();
    }
    // Drawn in the help lines' font from where it stands, the reason ends inside the screen.
    SetBlendMode(BLEND_NONE, 255);
    SetDrawBrightness(255, 255, 255);
    SetDrawClipArea(0, 0, 640, 480);
    DrawRect(0, 0, 640, 480, 0x808080u, 1);
    SetDefaultFontSize(12);
    SetDefaultFontType(FONT_TYPE_EDGED);
    DrawStringDefaultFont(40, 456, reason.c_str(), gColorWhite, gColorBlack);
    int right = -1;
    for (int py = 440; py < 480; py++)
        for (int px = 0; px < 640; px++)
            if (KitTestGetPixel(px, py) != 0x808080u) right = std::max(right, px);
    EXPECT_GT(right, 40 + 6 * 40) << "the text was drawn";
    EXPECT_LT(right, 639) << "the text runs off the screen";
}

TEST_F(ReplayBrowserTest, WithoutAReplayFolderTheListIsEmpty) {
    fs::remove("replay");
    EXPECT_EQ(Run(OpenList().Press(RAW_SHOT).Press(RAW_INPUT_DOWN).Press(RAW_BREAK).Idle(40)), 0);
    EXPECT_NE(FindBitmapText(frames_.back(), 40, 96, "NO REPLAY FILE"), nullptr);
    EXPECT_EQ(driver_.playFrames, 0);
}

TEST_F(ReplayBrowserTest, AWindowClosedWhileTheListIsBuiltEndsTheBrowser) {
    for (int slot = 0; slot < 100; slot++) WriteReplay(slot);
    driver_.onMenuPump = [](Driver& d) {
        if (d.menuPumps == FADE_IN_FRAMES + 8 + 3 + 10) KitTestRequestClose();
    };
    EXPECT_EQ(Run(OpenList().Idle(100)), -1);
    EXPECT_EQ(CountBitmapText(frames_, 40, 96, "NO REPLAY FILE"), 0);
    EXPECT_LT(frames_.size(), static_cast<size_t>(FADE_IN_FRAMES + 8 + 3 + 2 + 50));
}

// A replay that stays although the player said YES is told in a box with the file and why; one
// that cannot be read is named on standard error, once however often the list is built.
TEST_F(ReplayBrowserTest, AFailedDeleteIsToldAndAnUnreadableReplayIsNamedOnce) {
    struct Case {
        const char* what;
        int unreadable, deleted;  // slots; each case its own, as what was said stays said
        bool asPlayer;
        std::function<void(const std::string&)> spoil;
        const char* reason;  // said of the unreadable slot
        const char* told;    // the box of the delete, nullptr when it worked
    } cases[] = {
        {"as root: a damaged replay, and a replay deleted", 64, 61, false,
         [](const std::string& name) { std::ofstream(name) << "garbage"; },
         "it is not a replay of this game, or it is damaged", nullptr},
        {"as the player: root's private replay, in root's folder", 74, 71, true,
         [](const std::string& name) {
             WriteReplay(74);
             chmod(name.c_str(), 0600);
         },
         "Permission denied",
         "The replay replay/qndrpy71.rpy could not be deleted (Permission denied)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asPlayer && geteuid() != 0) {
            std::cout << "skipped as no ordinary user can be run: " << c.what << "\n";
            continue;
        }
        c.spoil(SlotFile(c.unreadable));
        WriteReplay(c.deleted);
        chmod(".", 0755);
        // The first row's details, DELETE, the question, YES, confirm; the list is built again.
        Script s = OpenList().Press(RAW_SHOT).Press(RAW_INPUT_RIGHT).Press(RAW_SHOT).Idle(2);
        s.Press(RAW_INPUT_LEFT).Press(RAW_SHOT).Idle(LIST_BUILD_FRAMES).Presses(RAW_BREAK, 2);
        s.Idle(40);
        driver_.script = s.words;
        KitTestSetMessageBoxAnswer(IDOK);
        KitTestTakeCalls();
        testing::internal::CaptureStderr();
        if (c.asPlayer) {
            ASSERT_EQ(setegid(65534), 0);
            ASSERT_EQ(seteuid(65534), 0);
        }
        const int result = Drive(driver_, 0, RunReplayBrowser);
        if (c.asPlayer) {
            ASSERT_EQ(seteuid(0), 0);
            ASSERT_EQ(setegid(0), 0);
        }
        const std::string said = testing::internal::GetCapturedStderr();
        const std::vector<KitCall> calls = KitTestTakeCalls();
        frames_ = SplitFrames(calls);

        EXPECT_EQ(result, 0) << "left with cancel";
        EXPECT_EQ(CountBitmapText(frames_, 40, 96, "FILE CHECKING"), 4) << "built twice";
        const std::string line = "QUENDRA: " + SlotFile(c.unreadable) + " cannot be played: ";
        EXPECT_NE(said.find(line + c.reason + "\n"), std::string::npos) << said;
        EXPECT_EQ(said.find(line), said.rfind(line)) << "said more than once:\n" << said;
        std::vector<std::string> boxes;
        for (const KitCall& call : calls)
            if (call.name == "MessageBoxA") boxes.push_back(call.text);
        if (c.told) {
            EXPECT_EQ(boxes, std::vector<std::string>{c.told});
            EXPECT_GT(GetReplayFileSize(c.deleted), 0) << "the replay is still there";
        } else {
            EXPECT_TRUE(boxes.empty()) << boxes.front();
            EXPECT_EQ(GetReplayFileSize(c.deleted), -1);
        }
        NextCase();
    }
}

// ---------------------------------------------------------------------------------------------
// End to end: the game's own data, a practice game played and saved at the results screen, found
// in the records screen and played back there to the same final score.

class RecordsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CopyGameFolder("records", dir_));
        old_ = fs::current_path();
        fs::current_path(dir_);

        KitTestResetSystem();
        KitTestUseVirtualClock(500000);
        for (int i = 0; i < SETTINGS_WORDS; i++) gSettings[i] = 0;
        ResetSettingsToDefaults();
        gSettings[SETTING_SCREEN_MODE] = SCREEN_MODE_WINDOW;
        gSettings[SETTING_FRAME_CONTROL] = FRAME_CONTROL_TIMER;
        ASSERT_EQ(InitScreen(), 0);
        LoadGraphics();
        LoadSoundEffects();
        LoadMusic();
    }
    void TearDown() override {
        KitTestSetPumpHook(nullptr, nullptr);
        EndKit();  // the music streams and the audio thread go with it
        KitTestClearInput();
        KitTestResetSystem();
        KitTestUseRealClock();
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    fs::path dir_, old_;
};

TEST_F(RecordsEndToEndTest, APracticeGameIsSavedFoundAndPlayedBackToTheSameScore) {
    // The hardest practice of the first area with no stock to spare: the ship sits still and
    // fires until it is shot down.
    gSettings[SETTING_DIFFICULTY] = 2;
    gSettings[SETTING_PLAYER_STOCKS] = 0;
    // The ship's last word and a pending muzzle flash outlive a game; the recording starts as the
    // playback will find them, the shot held to the end.
    gPrevInputWord = INPUT_SHOT;
    gMuzzleFlashPending = false;
    Driver game;
    game.quitAt = -1;
    game.playInput = RAW_SHOT;
    // The results screen: YES, confirm.
    game.script =
        Script().Idle(FADE_IN_FRAMES + 4).Press(RAW_INPUT_LEFT).Press(RAW_SHOT).Idle(40).words;
    ASSERT_EQ(Drive(game, RAW_SHOT, [] { return RunGame(0, MODE_PLAY | MODE_PRACTICE); }), 0);
    const int score = GameStateAttr(GS_SCORE);
    const int frames = game.playFrames;
    const int endState = GameStateAttr(GS_PLAY_STATE);
    ASSERT_GT(score, 0) << "the ship scored before it fell";
    EXPECT_EQ(endState, PLAY_STATE_LIFE_LOST);
    EXPECT_EQ(gSettings[PracticeBestSlot(2, 0)], score);
    ASSERT_GT(GetReplayFileSize(0), 0) << "saved into the first slot";

    // The records screen: the replay tab, the replay's details, its first area, then out.
    gMuzzleFlashPending = false;
    GameStateAttr(GS_FRAME) = NO_STAGE_FRAME;
    Driver browse;
    browse.quitAt = -1;
    browse.script =
        OpenList().Press(RAW_SHOT).Press(RAW_SHOT).Idle(40).Presses(RAW_BREAK, 2).Idle(40).words;
    EXPECT_EQ(Drive(browse, 0, RunReplayBrowser), 0);

    EXPECT_EQ(browse.playFrames, frames) << "the playback ran as long as the game";
    EXPECT_EQ(browse.firstMode & (MODE_PLAYBACK | MODE_PRACTICE), MODE_PLAYBACK | MODE_PRACTICE);
    EXPECT_EQ(GameStateAttr(GS_SCORE), score);
    EXPECT_EQ(GameStateAttr(GS_PLAY_STATE), endState);
}

// Whole games played to the results screen, saved there, and played back from the records
// screen's details as they open: the playback runs frame for frame as the game did, to its end.
TEST_F(RecordsEndToEndTest, AContinuedGameAndAGameThatNeverScoredPlayBackWhole) {
    struct Case {
        const char* what;
        int area;       // the area the game starts in
        int playInput;  // held through the game
        void (*events)();
        int endArea;
        bool scores;
    } cases[] = {
        {"continued from the fourth area, its time cut short, and lost in the fifth", 3, RAW_SHOT,
         [] {
             // The fourth area's tally is brought forward; the ship is lost early in the fifth.
             const int frame = GameStateAttr(GS_FRAME);
             if (GameStateAttr(GS_AREA) == 3 && frame == 300 &&
                 GameStateAttr(GS_PLAY_STATE) == PLAY_STATE_PLAYING)
                 GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_TALLY;
             if (GameStateAttr(GS_AREA) == 4 && frame == 200)
                 ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_LIFE) = 0;
         },
         4, true},
        {"lost in the first area before its first point", 0, 0,
         [] {
             if (GameStateAttr(GS_FRAME) == 100) ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_LIFE) = 0;
         },
         0, false},
    };
    int slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gSettings[SETTING_PLAYER_STOCKS] = 0;
        gPrevInputWord = c.playInput ? INPUT_SHOT : 0;
        gMuzzleFlashPending = false;
        Driver game;
        game.quitAt = -1;
        game.playInput = c.playInput;
        game.onPlayFrame = c.events;
        // The results screen: YES, confirm.
        game.script =
            Script().Idle(FADE_IN_FRAMES + 4).Press(RAW_INPUT_LEFT).Press(RAW_SHOT).Idle(40).words;
        const int area = c.area;
        ASSERT_EQ(Drive(game, c.playInput, [area] { return RunGame(area, MODE_PLAY); }), 0);
        const int score = GameStateAttr(GS_SCORE);
        ASSERT_EQ(GameStateAttr(GS_PLAY_STATE), PLAY_STATE_LIFE_LOST) << "the game was lost";
        ASSERT_EQ(GameStateAttr(GS_AREA), c.endArea);
        ASSERT_EQ(score > 0, c.scores);
        ASSERT_GT(GetReplayFileSize(slot), 0) << "saved";

        // The records screen: the replay tab, the new replay's details, play, then out.
        gPrevInputWord = c.playInput ? INPUT_SHOT : 0;
        gMuzzleFlashPending = false;
        GameStateAttr(GS_FRAME) = NO_STAGE_FRAME;
        Driver browse;
        browse.quitAt = -1;
        browse.onPlayFrame = c.events;
        Script s = OpenList().Presses(RAW_INPUT_DOWN, slot).Press(RAW_SHOT).Press(RAW_SHOT);
        browse.script = s.Idle(40).Presses(RAW_BREAK, 2).Idle(40).words;
        EXPECT_EQ(Drive(browse, 0, RunReplayBrowser), 0);

        EXPECT_EQ(browse.firstMode & (MODE_PLAYBACK | MODE_SINGLE_AREA), MODE_PLAYBACK);
        EXPECT_EQ(browse.playFrames, game.playFrames) << "the playback ran as long as the game";
        EXPECT_TRUE(browse.trace == game.trace) << "the playback went otherwise than the game";
        EXPECT_EQ(GameStateAttr(GS_AREA), c.endArea);
        EXPECT_EQ(GameStateAttr(GS_SCORE), score);
        EXPECT_EQ(GameStateAttr(GS_PLAY_STATE), PLAY_STATE_LIFE_LOST);
        slot++;
    }
}

}  // namespace
