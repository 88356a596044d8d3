// One file's search in corvina-extract, in the process: a read that fails
// partway and a file that shrinks while it is read. The disk cannot be made
// to do either on purpose, so the search is given a read of its own.

#include "file_work.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "files/mapped_file.h"
#include "run_tool.h"

namespace corvina::cli {
namespace {

std::string gPath;
int gCalls = 0;

std::int64_t readFirstBlock(corvina::os::Handle fd, void* buffer, std::size_t size) {
    return corvina::os::read(fd, buffer, size < 65536 ? size : 65536);
}

// The first block reads; then the device fails.
std::int64_t failAfterFirstBlock(corvina::os::Handle fd, void* buffer, std::size_t size) {
    if (gCalls++ == 0)
        return readFirstBlock(fd, buffer, size);
    errno = EIO;
    return -1;
}

// The first block reads; then another program cuts the file short.
std::int64_t shrinkAfterFirstBlock(corvina::os::Handle fd, void* buffer, std::size_t size) {
    if (gCalls++ == 0)
        return readFirstBlock(fd, buffer, size);
    if (gCalls == 2 && ::truncate(gPath.c_str(), 10) != 0)
        return -1;
    return corvina::os::read(fd, buffer, size);
}

class FileWorkTest : public ToolFolder {};

TEST_F(FileWorkTest, WhatWasReadBeforeAFailureIsSearchedAndTheFailureTold) {
    gPath = dir_ + "/big.txt";
    struct Case {
        const char* what;
        ReadFunction read;
        std::string error;
    };
    const Case cases[] = {
        {"read fails", failAfterFirstBlock, gPath + ": Input/output error"},
        {"file shrinks", shrinkAfterFirstBlock,
         gPath + ": the file shrank while it was read; its end was not searched"},
    };
    const EncodingChoice choice = EncodingChoice::automatic();
    Markers markers(choice, "(", ")", Shape{false, false});
    for (const Case& c : cases) {
        // Larger than the files read whole at once, so that it is streamed.
        std::ofstream(gPath, std::ios::binary) << "(1)" + std::string(3 << 20, '.') + "(2)";
        FileWork work;
        work.name = gPath;
        std::vector<std::string> found;
        gCalls = 0;
        markers.read = c.read;
        searchFile(
            markers, work,
            [&](std::string_view r, const ResultPlace&) {
                found.emplace_back(r);
                return true;
            },
            [] { return false; });
        EXPECT_EQ(found, std::vector<std::string>{"1"}) << c.what;
        EXPECT_EQ(work.error, c.error) << c.what;
    }
}

TEST_F(FileWorkTest, AWorkerLeavesALongResultToTheFilesTurn) {
    // Longer than a search holds: a worker thread, which can only keep what
    // it finds, stops there; the file's turn reads M from the file again.
    const std::string path = dir_ + "/long.txt";
    const std::string m(FileSearch::kHoldUpTo + (2 << 20), 'v');
    std::ofstream(path, std::ios::binary) << "(1)(" + m + ")(2)";
    const EncodingChoice choice = EncodingChoice::automatic();
    const Markers markers(choice, "(", ")", Shape{true, false});
    FileWork work;
    work.name = path;
    std::vector<std::string> found;
    const TakeResult keep = [&](std::string_view r, const ResultPlace&) {
        found.emplace_back(r);
        return true;
    };
    const RunStopped goesOn = [] { return false; };
    searchFile(markers, work, keep, goesOn);
    EXPECT_EQ(found, std::vector<std::string>{"(1"});
    ASSERT_TRUE(work.rest && work.longPair);
    resumeSearch(markers, work, keep, goesOn, [&](const LongResult& r, const ResultPlace&) {
        std::string whole(r.front);
        EXPECT_TRUE(r.readM([&](std::string_view piece) { whole.append(piece); }));
        found.push_back(whole + std::string(r.back));
        return true;
    });
    EXPECT_EQ(found, (std::vector<std::string>{"(1", "(" + m, "(2"}));
    EXPECT_FALSE(work.rest);
    EXPECT_EQ(work.error, "");
}

}  // namespace
}  // namespace corvina::cli
