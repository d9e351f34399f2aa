/*
 * Checks that a lock file has one holder at a time, that a refused lock explains itself, and that
 * stop signals are recorded while the process lives on.
 */
#include "app/InstanceLock.hpp"
#include "app/SignalWatch.hpp"

#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <string>

TEST(InstanceLock, ASecondLockOnTheSameFileIsRefusedUntilTheFirstIsGone)
{
    TempRuntimeFolder folder;
    std::string error;
    {
        // The end of this scope destroys the first lock, which is the only thing that lets the
        // later acquire succeed.
        InstanceLock first;
        ASSERT_TRUE(first.acquire("../korvath.lock", error)) << error;
        InstanceLock second;
        EXPECT_FALSE(second.acquire("../korvath.lock", error));
        EXPECT_EQ(error,
                  "the game is already running in \"" + folder.root().string()
                      + "\"; close it first, or use another copy of the game folder");
    }
    InstanceLock again;
    EXPECT_TRUE(again.acquire("../korvath.lock", error)) << error;
}

TEST(InstanceLock, ALockFileThatCannotBeMadeSaysWhy)
{
    TempRuntimeFolder folder;
    // A plain file stands where the lock's path needs a folder, which gives the "Not a directory"
    // reason.
    folder.writeFile("blocker", "");
    InstanceLock lock;
    std::string error;
    EXPECT_FALSE(lock.acquire("../blocker/korvath.lock", error));
    EXPECT_EQ(error, "cannot create the lock file \"../blocker/korvath.lock\": Not a directory");
}

TEST(SignalWatch, StopSignalsAreNotedInsteadOfEndingTheProcess)
{
    SignalWatch::install();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SignalWatch::reset();
        // raise returns only after the handler has run, so the result can be read at once.
        ASSERT_EQ(::raise(signal), 0);
        EXPECT_EQ(SignalWatch::received(), signal);
    }
    EXPECT_STREQ(SignalWatch::name(SIGHUP), "SIGHUP");
    SignalWatch::reset();
}
