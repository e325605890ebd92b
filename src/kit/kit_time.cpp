// Time: the wrapping millisecond clock, the virtual clock of the tests, sleeps and the local date.
#include <ctime>

#include "../base/kit.h"
#include "kit_internal.h"
#include "kit_testing.h"

namespace {
// While set, every read and sleep works on gVirtualMs instead of the monotonic clock.
bool gVirtual = false;
uint32_t gVirtualMs = 0;
// Added after each KitNowMs read so busy-wait loops end; a step of 0 returns the same reading
// forever.
uint32_t gVirtualStep = 1;

uint64_t RealMicros() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Derived from the monotonic clock, so changes to the wall-clock time do not move it.
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}
}  // namespace

void KitTestUseVirtualClock(uint32_t startMs) {
    gVirtual = true;
    gVirtualMs = startMs;
}
void KitTestUseRealClock() { gVirtual = false; }
bool KitTestVirtualClockInUse() { return gVirtual; }
void KitTestSetClockStep(uint32_t msPerRead) { gVirtualStep = msPerRead; }
void KitTestAdvanceClock(uint32_t ms) { gVirtualMs += ms; }

uint32_t KitNowMs() {
    if (gVirtual) {
        // Returns the reading from before the step: with start 1000 and step 1, reads give 1000,
        // 1001, 1002.
        uint32_t now = gVirtualMs;
        gVirtualMs += gVirtualStep;
        return now;
    }
    // Truncating to 32 bits wraps the count about every 49.7 days.
    return static_cast<uint32_t>(RealMicros() / 1000u);
}

uint64_t KitNowMicros() {
    // Unlike KitNowMs, this read does not advance the counter, and its sub-millisecond part is
    // always 0.
    if (gVirtual) return static_cast<uint64_t>(gVirtualMs) * 1000u;
    return RealMicros();
}

void KitSleepMicros(uint64_t micros) {
    if (gVirtual) {
        // Only whole milliseconds move the counter: 1500 µs advances it by 1.
        gVirtualMs += static_cast<uint32_t>(micros / 1000u);
        return;
    }
    timespec ts;
    ts.tv_sec = static_cast<time_t>(micros / 1000000u);
    ts.tv_nsec = static_cast<long>((micros % 1000000u) * 1000u);
    nanosleep(&ts, nullptr);
}

// Milliseconds since the system started, cut to 32 bits; callers take differences in 32 bits.
int GetTimeMilliseconds(int) { return static_cast<int>(KitNowMs()); }

int GetLocalDateTime(KitDate* out) {
    if (!out) return -1;
    time_t now = time(nullptr);
    tm local;
    if (!localtime_r(&now, &local)) return -1;
    out->year = local.tm_year + 1900;
    out->month = local.tm_mon + 1;
    out->day = local.tm_mday;
    out->hour = local.tm_hour;
    out->minute = local.tm_min;
    out->second = local.tm_sec;
    return 0;
}
