// The log of kit calls that tests switch on to see what the game asked of the kit.
#include <vector>

#include "kit_internal.h"
#include "kit_testing.h"

bool gKitLogOn = false;

namespace {
std::vector<KitCall> gCalls;
}

void KitLogRecord(const char* name, const char* text, std::initializer_list<long long> args) {
    KitCall call;
    call.name = name;
    if (text) call.text = text;
    call.args.assign(args.begin(), args.end());
    gCalls.push_back(std::move(call));
}

void KitTestLogCalls(bool on) { gKitLogOn = on; }

std::vector<KitCall> KitTestTakeCalls() {
    std::vector<KitCall> out;
    out.swap(gCalls);
    return out;
}
