#pragma once
// The duplicate rule's thread prints while the run's thread searches. What
// one of them writes on every result is kept on cache lines of its own:
// a write to a line takes it from the other core, and a neighbour the other
// thread only reads would make it wait for the line on every result.

#include <cstddef>

namespace corvina::cli {

inline constexpr std::size_t kCacheLine = 64;

}  // namespace corvina::cli
