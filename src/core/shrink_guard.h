#pragma once
// A mapped file that another program shrinks while it is being read would
// otherwise stop this one with a bus error. Watched mappings are kept
// readable instead: a page that lost its file reads as zeros, and the
// mapping is marked so that the reader can say the file changed.

#include <cstddef>

namespace corvina::shrink_guard {

// Starts watching a mapping; returns its slot, or -1 when every slot is
// taken (the mapping then goes unwatched).
int watch(const void* begin, std::size_t size);
void unwatch(int slot);
// True once a page of the watched mapping was found without its file.
bool shrank(int slot);

}  // namespace corvina::shrink_guard
