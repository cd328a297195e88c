/*
 * Checks that SetHost installs a given host and that passing null restores the default host, and
 * that a converter works on that default, whose progress bar width is 2700.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Host.h"
#include "engine/Mod.h"

namespace {

TEST(Host, SetHostInstallsAndNullPutsTheDefaultBack) {
    // The default is captured before swapping so the null reset can be compared against it.
    engine::Host& original = engine::CurrentHost();
    enginetest::RecordingHost fake;
    engine::SetHost(&fake);
    EXPECT_EQ(&engine::CurrentHost(), &fake);
    engine::SetHost(nullptr);
    EXPECT_EQ(&engine::CurrentHost(), &original);
    EXPECT_NE(&engine::CurrentHost(), &fake);
}

TEST(Host, ConvertersRunWithTheDefaultHost) {
    // Resetting first keeps this test independent of any host an earlier test left installed.
    engine::SetHost(nullptr);
    EXPECT_EQ(engine::CurrentHost().ProgressTrackWidth(), 2700);
    EXPECT_EQ(Mod::GbkToBig5(u"abc"), u"abc");
}

}  // namespace
