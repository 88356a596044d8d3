#include "duplicate_rule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace corvina::cli {
namespace {

// Long results are not held by the thousand: a few hundred kilobytes each,
// a handful of them go on to be decided, as the search goes on.
TEST(DuplicateRuleTest, LongResultsAreDecidedBeforeABatchOfThemIsHeld) {
    for (const bool keepDuplicates : {true, false}) {
        SCOPED_TRACE(keepDuplicates ? "duplicates kept" : "duplicates dropped");
        std::atomic<int> passed = 0;
        DuplicateRule rule(keepDuplicates, [&](std::string_view, std::string_view) { ++passed; });
        for (char c = 'a'; c < 'a' + 8; ++c) {
            rule.hold(std::string(300 << 10, c));
            rule.heldOne();
        }
        // Decided here when all pass, else on the rule's thread.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (passed < 4 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_GE(passed, 4);
        rule.settle();
        EXPECT_EQ(passed, 8);
    }
}

}  // namespace
}  // namespace corvina::cli
