#pragma once
// What the tests of the logic that touch real files share: a folder of
// their own, with files written into it, and the settings store in memory
// for as long as the test runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/settings_store.h"
#include "memory_store.h"
#include "temp_folder.h"

class FolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = corvina::testing::makeTempFolder("corvina-app-");
        ASSERT_FALSE(folder.empty());
        corvina::app::setSettingsStore(std::make_unique<MemoryStore>(stored));
    }
    void TearDown() override {
        corvina::app::setSettingsStore(nullptr);
        if (!folder.empty())
            corvina::testing::removeTempFolder(folder);
    }
    // Writes a file at `relative` inside the folder, making the folders on
    // its way; returns its path.
    std::string write(const std::string& relative, const std::string& bytes = "x") {
        const std::string path = folder + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string folder;
    std::map<std::string, std::string> stored;  // the settings store's values
};
