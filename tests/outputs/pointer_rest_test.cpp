// When the pointer over the public screen is hidden: a table of looks.

#include "outputs/pointer_rest.h"

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

using Pointer = PointerRest::Pointer;

// One call of look with the answer expected from it. The time is part of the table, so a minute
// passes without waiting.
struct Look {
    QPoint position;
    bool overPublicWindow;
    qint64 atMs;
    Pointer expected;
};

// Looks made in order on one PointerRest, as each answer depends on the looks before it.
struct Case {
    const char *name;
    std::vector<Look> looks;
};

} // namespace

TEST(PointerRest, HidesAfterThreeStillSecondsOverAPublicWindowUntilItMoves)
{
    // One pixel apart, so the smallest move already counts: b, first seen at 3100, is still shown
    // at 6000, after 2900 ms, and hidden at 6100.
    const QPoint a(100, 20), b(101, 20);
    const Case cases[] = {
        {"still for the rest: hidden",
         {{a, true, 0, Pointer::Shown},
          {a, true, 2999, Pointer::Shown},
          {a, true, 3000, Pointer::Hidden},
          {a, true, 9000, Pointer::Hidden}}},
        {"a move shows it and starts the rest again",
         {{a, true, 0, Pointer::Shown},
          {a, true, 3000, Pointer::Hidden},
          {b, true, 3100, Pointer::Shown},
          {b, true, 6000, Pointer::Shown},
          {b, true, 6100, Pointer::Hidden}}},
        {"over the operator's windows: never hidden",
         {{a, false, 0, Pointer::Shown}, {a, false, 60000, Pointer::Shown}}},
        {"a window that comes under a still pointer hides it at once",
         {{a, false, 0, Pointer::Shown}, {a, false, 5000, Pointer::Shown}, {a, true, 5250, Pointer::Hidden}}},
        {"the public window going away shows it",
         {{a, true, 0, Pointer::Shown}, {a, true, 3000, Pointer::Hidden}, {a, false, 3250, Pointer::Shown}}},
    };
    for (const Case &c : cases) {
        // A new object for each case, so that no rest time carries over from the case before.
        PointerRest rest;
        for (size_t i = 0; i < c.looks.size(); ++i) {
            const Look &look = c.looks[i];
            EXPECT_EQ(rest.look(look.position, look.overPublicWindow, look.atMs), look.expected)
                << c.name << ", look " << i + 1;
        }
    }
}
