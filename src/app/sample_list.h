#pragma once
// The sample files shipped in "Samples" beside the program, as the settings
// keep them under "Snapshot": listed at the first start, and again once
// every listed file has gone.

#include <string>

namespace corvina::app {

// This program's sample files, joined by "|", each as its folder (the
// program's "Samples") followed by its name.
std::string listedSamples(const std::string& programFolder);

// The form "Snapshot" holds of a list: scrambled, and each scrambled byte
// kept as the character of that code (1 to 255), so that the settings give
// back exactly the bytes the scrambling made.
std::string storedSampleList(const std::string& plain);
// The reverse: the plain list a stored "Snapshot" holds. A character beyond
// 255, which no scrambling makes, reads as "?".
std::string plainSampleList(const std::string& stored);

}  // namespace corvina::app
