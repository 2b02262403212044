// The wait of the Windows console's close handler: it returns only once the
// run has finished stopping, or when the time Windows allows is nearly out.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "program/PlayerSignals.h"

namespace mrv {
namespace {

using namespace std::chrono_literals;

TEST(StopCompletionTest, TheWaitEndsWhenTheStopHasFinishedAndNotBefore) {
    StopCompletion completion;
    EXPECT_FALSE(completion.waitFor(20ms));  // nothing finished: the time runs out

    std::atomic<bool> written{false};
    std::thread run([&] {
        std::this_thread::sleep_for(50ms);  // the stop's work: the recording written
        written = true;
        completion.finished();
    });
    EXPECT_TRUE(completion.waitFor(30s));
    EXPECT_TRUE(written.load());
    run.join();

    EXPECT_TRUE(completion.waitFor(0ms));  // stays finished for a second waiter
    completion.reset();                    // a new run
    EXPECT_FALSE(completion.waitFor(1ms));
}

}  // namespace
}  // namespace mrv
