/*
 * Tests the folder-scanning functions on real folder trees made in a temporary folder. Wildcard
 * matching, extension patterns and unsafe-name checks are pure tables; the rest build a tree
 * through the Tree fixture and check attributes, file listing, the level-ordered scan, link loops,
 * unreadable folders and subfolder collection. The fixture's scan helper cuts the root prefix off
 * each reported path, so results compare as short relative paths. Tests that need POSIX links,
 * modes or FIFOs skip on Windows. The last tests check that the one-pass walk reports the same
 * paths and hook messages as the two-round scan.
 */
#include "files/folder_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "files/file_attributes.h"
#include "temp_folder.h"

namespace corvina {
namespace {

namespace fs = std::filesystem;

// A real folder tree in a fresh temporary folder, removed afterwards.
class Tree : public ::testing::Test {
  protected:
    void SetUp() override {
        root = testing::makeTempFolder("corvina-scan-");
        ASSERT_FALSE(root.empty());
    }
    // A folder a test locked with chmod 0 would stop remove_all. So every real folder gets owner
    // rights back first, while the iterator stands on its entry and before it descends into it.
    // Links are skipped so nothing outside the tree is changed.
    void TearDown() override {
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_directory() && !e.is_symlink())
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }
    // Creates any missing parent folders and writes `content`. The ofstream is a temporary closed
    // at the end of the statement, so the file is complete when the path returns.
    std::string file(const std::string& relative, const char* content = "x") {
        std::string path = root + "/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << content;
        return path;
    }
    std::string folder(const std::string& relative) {
        fs::create_directories(root + "/" + relative);
        return root + "/" + relative;
    }
    // The root prefix is cut from each reported path, so a file one/one.txt comes back as
    // "/one/one.txt" on POSIX.
    std::vector<std::string> scan(const std::string& pattern, ScanHooks hooks = {}) {
        std::vector<std::string> out;
        scanFolderTree(
            root, pattern, [&](std::string p) { out.push_back(p.substr(root.size())); }, hooks);
        return out;
    }
    // `relative` in the root, as the scan names it: with the system's
    // separator.
    std::string inRoot(std::string relative) const {
        std::replace(relative.begin(), relative.end(), '/', os::kSeparator);
        return root + os::kSeparator + relative;
    }
    // Takes its vector by value and returns it sorted, for comparisons where order is not under
    // test.
    static std::vector<std::string> sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }

    std::string root;
};

// Matching ignores ASCII case and must cover the whole name, so a.txt.bak fails *.txt. *.* takes
// names with no dot and even the empty name, but *.? does not. In the t?t case "?" stands for a
// two-byte UTF-8 sequence as one character.
TEST(Wildcard, Table) {
    struct Case {
        const char* pattern;
        const char* name;
        bool want;
    };
    const Case cases[] = {
        {"*.txt", "a.txt", true},
        {"*.txt", "A.TXT", true},
        {"*.TXT", "a.txt", true},
        {"*.txt", "a.txt.bak", false},
        {"*.txt", "txt", false},
        {"*.*", "README", true},
        {"*.*", ".bashrc", true},
        {"*.*", "a.b.c", true},
        {"*.tar.gz", "x.tar.gz", true},
        {"*.t?t", "a.tyt", true},
        {"*.t?t", "a.t\xC3\xA9t", true},
        {"*.doc", "a.docx", false},
        {"*.*", "", true},
        {"*.?", "a", false},
        {"*.txt", "\xD0\xBF\xD1\x80\xD0\xB8.txt", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.want) << c.pattern << " " << c.name;
}

// An extension as people type it, and the files its pattern then takes.
TEST(Wildcard, ExtensionAsTyped) {
    struct Case {
        const char* typed;
        const char* pattern;
    };
    const Case cases[] = {
        {"html", "*.html"},   {".html", "*.html"},  {"*.html", "*.html"},
        {"*.HTML", "*.HTML"}, {"..html", "*.html"}, {"*.tar.gz", "*.tar.gz"},
        {"htm*", "*.htm*"},   {"*", "*.*"},         {"*.*", "*.*"},
        {".", "*.*"},         {"...", "*.*"},       {"**", "*.*"},
        {".*", "*.*"},        {"*html", "*.*html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(extensionPattern(c.typed), c.pattern) << c.typed;
    // Each spelling's pattern takes Index.html despite the capital, and refuses index.xhtml
    // because the dot must stand right before html.
    for (const char* typed : {"html", ".HTML", "*.Html"}) {
        EXPECT_TRUE(matchesWildcard(extensionPattern(typed), "Index.html")) << typed;
        EXPECT_FALSE(matchesWildcard(extensionPattern(typed), "index.xhtml")) << typed;
    }
    for (const char* typed : {"*", "*.*", "."})
        EXPECT_TRUE(matchesWildcard(extensionPattern(typed), "README")) << typed;
}

// Only control code points count: C0 controls, DEL and a C1 control read from UTF-8. Non-ASCII
// letters and "?" pass, and bytes that are not UTF-8 are not flagged.
TEST(UnsafeChars, ControlCodePointsOnly) {
    struct Case {
        std::string_view name;
        bool want;
    };
    const Case cases[] = {
        {"plain", false},
        {"what?", false},
        {"tab\there", true},
        {"line\nbreak", true},
        {"del\x7F", true},
        {"c1\xC2\x85", true},     // U+0085, a control character
        {"nbsp\xC2\xA0", false},  // U+00A0, a letter-like space
        {"\xE4\xB8\xAD\xE6\x96\x87", false},
        {"\xFF\xFE", false},  // not UTF-8: taken as it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasUnsafeChars(c.name), c.want) << c.name;
}

// fileAttributes gives nothing for a missing path. value_or(0) folds that into 0, so the check
// after the loop tests the absence on its own. The dangling link still has attributes, though it
// cannot be opened, and folders never count as openable.
TEST_F(Tree, Attributes) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX attributes: dot names, symbolic links and FIFOs; Windows has the Hidden "
                    "attribute";
#else
    std::string plain = file("plain.txt");
    std::string dot = file(".dot");
    std::string readOnlyDot = file(".ro");
    ::chmod(readOnlyDot.c_str(), 0444);
    std::string dir = folder("dir");
    std::string dotDir = folder(".git");
    std::string link = root + "/link";
    ASSERT_EQ(::symlink(plain.c_str(), link.c_str()), 0);
    std::string dangling = root + "/dangling";
    ASSERT_EQ(::symlink("nowhere", dangling.c_str()), 0);
    struct Case {
        std::string path;
        unsigned attributes;
        bool folder, openable;
    };
    const Case cases[] = {
        {plain, 32, false, true},       {dot, 34, false, true},
        {readOnlyDot, 35, false, true}, {dir, 16, true, false},
        {dotDir, 18, true, false},      {link, 1056, false, true},
        {dangling, 1024, false, false}, {root + "/gone", 0, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileAttributes(c.path).value_or(0), c.attributes) << c.path;
        EXPECT_EQ(IsFolder(c.path), c.folder) << c.path;
        EXPECT_EQ(CanOpenFile(c.path), c.openable) << c.path;
    }
    EXPECT_FALSE(fileAttributes(root + "/gone"));
    EXPECT_FALSE(CanOpenFile(""));
    EXPECT_FALSE(CanOpenFile("/dev/null"));  // a device: reading it is no text file
    const std::string fifo = root + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(CanOpenFile(fifo));  // reading it would wait for a writer
#endif
}

// ListFiles returns bare names, not paths. It takes dot names, matches case-insensitively and
// leaves out the folder d.txt. A trailing "/" on the folder changes nothing, and a missing folder
// gives an empty list.
TEST_F(Tree, ListFilesTakesFilesOnly) {
    file("a.txt");
    file("B.TXT");
    file("c.doc");
    file(".h.txt");
    folder("d.txt");
    EXPECT_EQ(sorted(ListFiles(root, "*.txt")),
              (std::vector<std::string>{".h.txt", "B.TXT", "a.txt"}));
    EXPECT_EQ(ListFiles(root + "/", "*.*").size(), 4u);
    EXPECT_TRUE(ListFiles(root + "/missing", "*.*").empty());
}

TEST_F(Tree, ScanRulesAndLevelOrder) {
#ifdef _WIN32
    GTEST_SKIP() << "a dot name is hidden on POSIX only; Windows has the Hidden attribute";
#else
    file("top.txt");
    file("~lock.txt");      // never listed
    file(".hidden.txt");    // hidden and archive: skipped
    file(".readonly.txt");  // hidden, archive and read-only: listed
    ::chmod((root + "/.readonly.txt").c_str(), 0444);
    file("NOTES.TXT");
    file("noext");
    file("one/one.txt");
    file("two/two.txt");
    file("one/deep/deep.txt");
    file("what?/q.txt");              // "?" is an ordinary character
    file("line\nbreak/nl.txt");       // a control character: not entered
    file("\xD0\xB4\xD0\xB0/ru.txt");  // every script is safe
    std::vector<std::string> txt = scan("*.txt");
    EXPECT_EQ(sorted(txt),
              sorted({"/top.txt", "/.readonly.txt", "/NOTES.TXT", "/one/one.txt", "/two/two.txt",
                      "/one/deep/deep.txt", "/what?/q.txt", "/\xD0\xB4\xD0\xB0/ru.txt"}));
    // Level order: the chosen folder's files, then level one, then level two.
    auto level = [](const std::string& p) { return std::count(p.begin(), p.end(), '/'); };
    // level counts slashes in the relative path, so "/top.txt" is level 1 and "/one/deep/deep.txt"
    // level 3. is_sorted with this comparison fails if any file follows one from a deeper level.
    EXPECT_TRUE(std::is_sorted(txt.begin(), txt.end(),
                               [&](auto& a, auto& b) { return level(a) < level(b); }));
    EXPECT_EQ(txt.back(), "/one/deep/deep.txt");
    std::vector<std::string> all = scan("*.*");
    EXPECT_NE(std::find(all.begin(), all.end(), "/noext"), all.end());
    // Under *.* only noext is added, so the counts differ by exactly one. The "~" name and the
    // hidden file stay out under either pattern.
    EXPECT_EQ(all.size(), txt.size() + 1);
#endif
}

// a/up leads back to the root, b/self to b itself and b/toA to a, so blindly following links would
// never end. Each file being reported exactly once shows the scan stops and enters each real
// folder once.
TEST_F(Tree, LinkLoopsEndAndEachFolderIsScannedOnce) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic link loops need POSIX links";
#else
    file("a/a.txt");
    file("b/b.txt");
    ASSERT_EQ(::symlink("..", (root + "/a/up").c_str()), 0);
    ASSERT_EQ(::symlink(".", (root + "/b/self").c_str()), 0);
    ASSERT_EQ(::symlink("../a", (root + "/b/toA").c_str()), 0);
    std::vector<std::string> found = scan("*.txt");
    EXPECT_EQ(std::count(found.begin(), found.end(), "/a/a.txt"), 1);
    EXPECT_EQ(std::count(found.begin(), found.end(), "/b/b.txt"), 1);
#endif
}

TEST_F(Tree, UnreadableFolderIsLeftOutAndTheScanGoesOn) {
#ifdef _WIN32
    GTEST_SKIP() << "folder permissions are POSIX modes";
#else
    file("locked/secret.txt");
    file("open/fine.txt");
    ::chmod((root + "/locked").c_str(), 0);
    std::vector<std::string> found = scan("*.txt");
    EXPECT_NE(std::find(found.begin(), found.end(), "/open/fine.txt"), found.end());
    if (::geteuid() != 0) {  // permissions do not stop the superuser
        EXPECT_EQ(std::find(found.begin(), found.end(), "/locked/secret.txt"), found.end());
    }

    // GetSubDirectories2016 rewrites the list in place. With recursion on, the unreadable folder
    // is dropped from the list itself, not only left unexpanded.
    std::vector<std::string> folders{root + "/locked/", root + "/open/"};
    GetSubDirectories2016(folders, true);
    if (::geteuid() != 0) {
        EXPECT_EQ(folders, std::vector<std::string>{root + "/open/"});
    }
#endif
}

// With false only the direct subfolder a/ follows the start. With true the whole chain follows in
// level order, each entry ending in the separator. The yield hook runs during the work, more than
// three times for these four folders.
TEST_F(Tree, OneLevelOrAll) {
    folder("a/b/c");
    const std::string top = root + os::kSeparator;
    std::vector<std::string> one{top};
    GetSubDirectories2016(one, false);
    EXPECT_EQ(one, (std::vector<std::string>{top, inRoot("a/")}));
    std::vector<std::string> all{top};
    int yields = 0;
    ScanHooks counting;
    counting.yield = [&] { ++yields; };
    GetSubDirectories2016(all, true, counting);
    EXPECT_EQ(all, (std::vector<std::string>{top, inRoot("a/"), inRoot("a/b/"), inRoot("a/b/c/")}));
    EXPECT_GT(yields, 3);
}

// The one-pass walk lists what the two-round scan lists, in the same order,
// and tells the hooks the same things: links to files and to folders, a
// link back up, a dangling link, dot and "~" names, a FIFO, a locked folder.
TEST_F(Tree, OnePassWalkMatchesTheScan) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links and a FIFO";
#else
    file("top.txt");
    file(".hidden.txt");
    file("~lock.txt");
    file("a/one.TXT");
    file("a/b/c/deep.txt");
    file("z/last.log");
    file("locked/secret.txt");
    folder("empty");
    // to-b makes a/b reachable a second time, "up" leads back to the root, and the FIFO and the
    // dangling link both match *.txt. Both functions must treat each of them alike.
    fs::create_symlink(root + "/a/one.TXT", root + "/z/to-file.txt");
    fs::create_directory_symlink(root + "/a/b", root + "/z/to-b");
    fs::create_directory_symlink(root, root + "/a/b/c/up");
    fs::create_symlink(root + "/nowhere", root + "/z/dangling.txt");
    ASSERT_EQ(::mkfifo((root + "/a/pipe.txt").c_str(), 0600), 0);
    ::chmod((root + "/locked").c_str(), 0);
    // Each pattern runs from the root with and without a trailing "/", so both ways of joining
    // names are compared.
    for (const char* pattern : {"*.*", "*.txt", "*.log", "d*"}) {
        for (const std::string& top : {root, root + "/"}) {
            std::vector<std::string> scanned, walked, scanSaid, walkSaid;
            // All three hooks append the error's text to one list. The test therefore compares the
            // messages and their order, but not which hook reported each one.
            auto hooks = [](std::vector<std::string>& said) {
                ScanHooks h;
                h.folderLeftOut = [&](const std::system_error& e) { said.push_back(e.what()); };
                h.folderFailed = h.folderLeftOut;
                h.listingFailed = h.folderLeftOut;
                return h;
            };
            scanFolderTree(
                top, pattern, [&](std::string p) { scanned.push_back(p); }, hooks(scanSaid));
            walkFolderTree(
                top, pattern, [&](WalkedFile f) { walked.push_back(f.path); }, hooks(walkSaid));
            EXPECT_EQ(walked, scanned) << pattern << " under " << top;
            EXPECT_EQ(walkSaid, scanSaid) << pattern << " under " << top;
        }
    }
#endif
}

// A start folder that does not exist reports no file from either function, and neither may throw.
TEST_F(Tree, VanishedFolderGivesNothing) {
    std::vector<std::string> found;
    scanFolderTree(root + "/gone", "*.*", [&](std::string p) { found.push_back(p); });
    walkFolderTree(root + "/gone", "*.*", [&](WalkedFile f) { found.push_back(f.path); });
    EXPECT_TRUE(found.empty());
}

TEST_F(Tree, FolderEndingInASeparatorIsJoinedWithOne) {
    // A root folder ("/") ends in its separator already, as this one does.
    file("r.txt");
    file("sub/s.txt");
    std::vector<std::string> found;
    scanFolderTree(root + os::kSeparator, "*.txt", [&](std::string p) { found.push_back(p); });
    // The separator already at the end of the start is not doubled, and the top folder's file
    // comes before the subfolder's.
    EXPECT_EQ(found, (std::vector<std::string>{inRoot("r.txt"), inRoot("sub/s.txt")}));
}

}  // namespace
}  // namespace corvina
