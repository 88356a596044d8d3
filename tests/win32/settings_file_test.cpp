// The Windows settings file, on a real file in a folder of the test's own:
// the same text as on Linux, a write that keeps everything else, and a
// refused write that says where and why.

#include "win32/settings_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "temp_folder.h"

namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = corvina::testing::makeTempFolder("corvina-settings-");
        ASSERT_FALSE(folder_.empty());
        path_ = folder_ + "/Varnhold.ini";
    }
    void TearDown() override {
        std::error_code ignored;
        SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string folder_, path_;
};

TEST_F(SettingsFileTest, NoFileHoldsNoValueAndTheFirstWriteMakesIt) {
    auto store = corvina::win32::settingsFile(path_);
    EXPECT_FALSE(store->read("Text3").has_value());
    ASSERT_TRUE(store->write("Text3", "<title>"));
    EXPECT_EQ(contents(path_), "[Corvina]\nText3=<title>\n");
    EXPECT_EQ(store->read("Text3").value(), "<title>");
}

TEST_F(SettingsFileTest, ValuesKeepTheirLineBreaksAndOtherSectionsKeepTheirBytes) {
    {
        std::ofstream(path_, std::ios::binary)
            << "[Other]\r\nKey=kept\r\n; a note\r\n[Corvina]\r\nCheck1=0\r\n";
    }
    auto store = corvina::win32::settingsFile(path_);
    ASSERT_TRUE(store->write("Text4", "a\r\nb\\c"));
    ASSERT_TRUE(store->write("Check1", "1"));
    EXPECT_EQ(store->read("Text4").value(), "a\r\nb\\c");
    EXPECT_EQ(store->read("Check1").value(), "1");
    EXPECT_EQ(
        contents(path_),
        "[Other]\r\nKey=kept\r\n; a note\r\n[Corvina]\r\nCheck1=1\r\nText4=a\\r\\nb\\\\c\r\n");
    // The empty text is a value, not an absent key.
    ASSERT_TRUE(store->write("Text4", ""));
    EXPECT_EQ(store->read("Text4").value(), "");
}

TEST_F(SettingsFileTest, ARefusedWriteSaysWhereAndWhyAndKeepsWhatWasStored) {
    auto store = corvina::win32::settingsFile(path_);
    ASSERT_TRUE(store->write("Text3", "before"));
    ASSERT_TRUE(SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_READONLY));
    std::string why;
    EXPECT_FALSE(store->write("Text3", "after", &why));
    EXPECT_EQ(why.rfind(path_ + ": ", 0), 0u) << why;
    EXPECT_GT(why.size(), path_.size() + 2);
    EXPECT_EQ(store->read("Text3").value(), "before");
}

}  // namespace
