#pragma once

// A fresh, empty folder of the test's own under the system's temporary
// folder. Windows has no mkdtemp: there a random name is tried until one is
// new.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#ifndef _WIN32
#include <cstdlib>
#endif

namespace corvina::testing {

// prefix is the name's start, e.g. "corvina-scan-"; the path has '/' as
// its separator and no trailing one. Empty when no folder could be made.
inline std::string makeTempFolder(const std::string& prefix) {
#ifdef _WIN32
    std::random_device seed;
    std::mt19937_64 random(seed());
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto path = base / (prefix + std::to_string(random() % 1000000000));
        std::error_code error;
        if (std::filesystem::create_directory(path, error))
            return path.generic_string();
    }
    return {};
#else
    std::string pattern = ::testing::TempDir() + prefix + "XXXXXX";
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
#endif
}

// Removes the folder and all it holds; nothing is said when it cannot be.
inline void removeTempFolder(const std::string& path) {
#ifdef _WIN32
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
#else
    // The shell's rm, as the tests that take away permissions need it to
    // act as the user they run as.
    const std::string quoted = "'" + path + "'";
    (void)std::system(("rm -rf " + quoted).c_str());
#endif
}

}  // namespace corvina::testing
