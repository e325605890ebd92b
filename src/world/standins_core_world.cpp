// TEMPORARY stand-ins for the stage-script tables that the area start walks, until the
// stage-script interpreter and its scripts land. Both are weak, so the real tables replace them
// as soon as they are linked; delete this file then.
#include <array>
#include <cstdint>

// Stand-in until the stage-script interpreter lands: the opcode lengths.
__attribute__((weak)) extern const int32_t StageOpLengthTable[20] = {1, 2, 3, 3, 2, 2, 3, 4, 9, 1,
                                                                     2, 1, 1, 2, 2, 1, 9, 9, 1, 1};

// Stand-in until the stage scripts land: six empty scripts (no-op words) whose end instructions
// stand where the real ones do, so areas start at their real words.
static constexpr std::array<int32_t, 8192> StandInStageScripts() {
    std::array<int32_t, 8192> words{};
    for (int end : {1236, 2755, 4563, 5684, 6116, 6153}) words[end] = 15;
    return words;
}
extern "C" {
extern const std::array<int32_t, 8192> quendra_standin_stage_scripts;
const std::array<int32_t, 8192> quendra_standin_stage_scripts = StandInStageScripts();
}
extern const int32_t StageScriptTable[8192]
    __attribute__((weak, alias("quendra_standin_stage_scripts")));
