// The window's size on a desktop (a whole multiple that fits with the frame), where the picture
// goes in a window or full screen of any size, and the whole multiple it is drawn at before it is
// smoothed down to that size.
#include <gtest/gtest.h>

#include <vector>

#include "kit/kit_internal.h"

namespace {

TEST(WindowSize, TheLargestWholeMultipleWhoseWindowAndFrameFitTheUsableArea) {
    struct Case {
        int w, h, frameW, frameH, scale;
    } cases[] = {
        {2560, 1440, 2, 25, 2},  // 3x would put the frame's bottom off the screen
        {2560, 1440, 0, 0, 3},   // a frameless window may take it all
        {1920, 1080, 2, 25, 2}, {1920, 1040, 2, 25, 2}, {3840, 2160, 2, 25, 4},
        {5120, 2880, 2, 25, 5}, {1282, 985, 2, 25, 2},  {1281, 985, 2, 25, 1},
        {1282, 984, 2, 25, 1},  {1366, 768, 2, 25, 1},  {1366, 768, 8, 40, 1},
        {640, 480, 2, 25, 1},   {320, 240, 8, 40, 1},   {0, 0, 8, 40, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KitWindowScale(c.w, c.h, c.frameW, c.frameH), c.scale)
            << c.w << " x " << c.h << " with a frame of " << c.frameW << " x " << c.frameH;
}

// A typical frame, assumed where the desktop reports none, still gives the usual desktops the
// sizes a reported frame would.
TEST(WindowSize, ATypicalFrameWhereNoneIsReported) {
    struct Case {
        int w, h, scale;
    } cases[] = {{1920, 1080, 2}, {2560, 1440, 2}, {3840, 2160, 4}, {1280, 1024, 1}};
    KitFrame typical = KitWindowFrame(nullptr);
    for (const Case& c : cases)
        EXPECT_EQ(
            KitWindowScale(c.w, c.h, typical.left + typical.right, typical.top + typical.bottom),
            c.scale)
            << c.w << " x " << c.h;
}

TEST(WindowSize, ThePictureIsTheLargestFourByThreeAreaCentred) {
    struct Case {
        int w, h;
        KitPlacement place;
    } cases[] = {
        {1280, 960, {0, 0, 1280, 960}},
        {1366, 740, {189, 0, 987, 740}},  // a maximised window on a 1366 x 768 laptop
        {1000, 700, {33, 0, 933, 700}},
        {1279, 959, {0, 0, 1279, 959}},
        {1920, 1080, {240, 0, 1440, 1080}},  // full screen, or a window of that size
        {1280, 1024, {0, 32, 1280, 960}},
        {600, 400, {33, 0, 533, 400}},
        {640, 200, {186, 0, 267, 200}},   // bars on the sides
        {640, 1000, {0, 260, 640, 480}},  // bars above and below
        {0, 0, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        KitPlacement p = KitLetterbox(c.w, c.h);
        EXPECT_EQ(std::vector<int>({p.x, p.y, p.width, p.height}),
                  std::vector<int>({c.place.x, c.place.y, c.place.width, c.place.height}))
            << c.w << " x " << c.h;
    }
}

TEST(WindowSize, ThePictureIsDrawnAtTheWholeMultipleAtOrAboveItsSize) {
    struct Case {
        int w, h, scale;
    } cases[] = {
        {640, 480, 1},   {1280, 960, 2},  {987, 740, 2},  {1279, 959, 2},
        {1281, 960, 3},  {1440, 1080, 3}, {533, 400, 1},  {1, 1, 1},
        {2880, 2160, 5}, {1920, 1440, 3}, {1280, 961, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(KitSharpScale(c.w, c.h), c.scale) << c.w << " x " << c.h;
}

}  // namespace
