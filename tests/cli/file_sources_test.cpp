// corvina-extract's other sources of files: list files (--files-from) and
// folder scans (-r, --ext), mixed with FILE arguments, searched ahead on
// worker threads but printed as one thread reading in list order would.

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/folder_scan.h"
#include "run_tool.h"

namespace {

namespace fs = std::filesystem;

class CliSources : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = corvina::testing::makeTempFolder("corvina-sources-");
        ASSERT_FALSE(dir_.empty());
        root_ = dir_ + "/tree";
        fs::create_directories(root_);
    }
    void TearDown() override {
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            if (e.is_directory() && !e.is_symlink())
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    // `relative` (with '/') below `folder`, as a folder scan names it: with
    // the system's separator.
    static std::string scannedPath(const std::string& folder, std::string relative) {
        std::replace(relative.begin(), relative.end(), '/', corvina::os::kSeparator);
        return folder + corvina::os::kSeparator + relative;
    }

    // A file below the temporary folder, its folders made as needed.
    std::string file(const std::string& relative, const std::string& content) {
        std::string path = dir_ + "/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    Outcome run(std::vector<std::string> args, const std::string& input = "") {
        args.insert(args.begin(), {"-x", "<", "-y", ">"});
        return runTool(args, input, dir_);
    }

    // What the scan lists, in its order.
    std::vector<std::string> scanned(const std::string& pattern) {
        std::vector<std::string> paths;
        corvina::scanFolderTree(root_, pattern, [&](std::string p) { paths.push_back(p); });
        return paths;
    }

    std::string dir_, root_;
};

TEST_F(CliSources, ListFileLineEndings) {
    const std::string a = file("a.txt", "<A>"), b = file("b b.txt", "<B>");
    // Blank lines name no file: they are skipped, not reported as missing.
    const std::string lists[] = {
        a + "\r\n" + b + "\r\n",       a + "\n" + b + "\n",          a + "\r" + b,
        a + "\r\n\r\n\n" + b + "\n\n", "\n" + a + "\r" + b + "\r\n",
    };
    for (const std::string& list : lists) {
        Outcome o = run({"-H", "--files-from", file("list.txt", list)});
        EXPECT_EQ(o.out, a + " A\n" + b + " B\n") << list;
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(run({"-H", "--files-from", "-"}, list).out, o.out) << list;
    }
    // Blanks around a name are part of it.
    Outcome o = run({"--files-from", "-"}, " " + a + "\n");
    EXPECT_EQ(o.err, "corvina-extract:  " + a + ": No such file or directory\n");
    EXPECT_EQ(o.status, 2);
}

TEST_F(CliSources, ListedNamesKeepTheirBytes) {
#ifdef _WIN32
    GTEST_SKIP() << "file names are UTF-16 on Windows: a name in Latin-1 bytes cannot be made";
#else
    // As `find` lists them: a name in Latin-1 among UTF-8 names. Without a
    // byte-order mark each line is taken byte for byte; with one, the list
    // is text.
    const std::string latin = file("caf\xE9.txt", "<latin>");
    const std::string utf8 = file("caf\xC3\xA9.txt", "<utf8>");
    const std::string cyrillic = file("\xD0\x96\xD1\x83\xD0\xBA.txt", "<cyrillic>");
    const std::string list = latin + "\n" + utf8 + "\n" + cyrillic + "\n";
    Outcome o = run({"-H", "--files-from", file("list.txt", list)});
    EXPECT_EQ(o.out, latin + " latin\n" + utf8 + " utf8\n" + cyrillic + " cyrillic\n");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(run({"-H", "--files-from", "-"}, list).out, o.out);
    o = run({"--files-from", file("marked.txt", "\xEF\xBB\xBF" + utf8 + "\r\n" + cyrillic)});
    EXPECT_EQ(o.out, "utf8\ncyrillic\n");
    EXPECT_EQ(o.err, "");
#endif
}

TEST_F(CliSources, FolderScanInLevelOrder) {
    // One file per folder where the order is asserted, since a folder's own
    // entries come in the order the file system keeps them.
    file("tree/top.txt", "<1>");
    file("tree/~draft.txt", "<never>");
    file("tree/.hidden.txt", "<never>");
    file("tree/s/deep/low.TXT", "<3>");
    file("tree/s/mid.log", "<2>");
    file("tree/s/mid.txt.bak", "<2b>");
    struct Case {
        std::vector<std::string> args;
        std::string want;
    };
    const Case cases[] = {
        {{"-r", root_, "--ext", "txt"}, "1\n3\n"},
        {{"-r", root_ + "/", "--ext", "TXT", "-H"},
         scannedPath(root_, "top.txt") + " 1\n" + scannedPath(root_, "s/deep/low.TXT") + " 3\n"},
        {{"--ext", "log", "-r", root_}, "2\n"},
        {{"-r", root_, "--ext", "*"}, "1\n2\n2b\n3\n"},
        // Typed as people type it.
        {{"-r", root_, "--ext", ".txt"}, "1\n3\n"},
        {{"-r", root_, "--ext", "*.Txt"}, "1\n3\n"},
        {{"-r", root_, "--ext", "*.*"}, "1\n2\n2b\n3\n"},
        {{"-r", root_, "--ext", "..."}, "1\n2\n2b\n3\n"},
        // Several extensions, by commas or by repeating --ext: the files of any.
        {{"-r", root_, "--ext", "txt,log"}, "1\n2\n3\n"},
        {{"-r", root_, "--ext", "log", "--ext", "*.TXT"}, "1\n2\n3\n"},
        {{"-r", root_, "--ext", "bak, .txt"}, "1\n2b\n3\n"},
        {{"-r", root_, "--ext", "txt,txt"}, "1\n3\n"},
        {{"-r", root_, "--ext", "log,*"}, "1\n2\n2b\n3\n"},
    };
    for (const Case& c : cases) {
        Outcome o = run(c.args);
        if (c.want == "1\n2\n2b\n3\n") {  // mid.log and mid.txt.bak share a folder
            EXPECT_TRUE(o.out == c.want || o.out == "1\n2b\n2\n3\n") << o.out;
        } else {
            EXPECT_EQ(o.out, c.want) << c.args[1];
        }
        EXPECT_EQ(o.err, "");
    }
}

TEST_F(CliSources, SameAsTheFilesGivenInOrder) {
    // Duplicates across files, in folders of several files each.
    for (int f = 0; f < 6; ++f) {
        for (int n = 0; n < 7; ++n) {
            file("tree/d" + std::to_string(f % 3) + "/e" + std::to_string(f) + "/n" +
                     std::to_string(n) + (n % 2 ? ".txt" : ".log"),
                 "<" + std::to_string(n % 4) + "><" + std::to_string(f) + ">");
        }
    }
    for (const std::string& ext : {std::string(), std::string("txt")}) {
        std::vector<std::string> files = scanned(ext.empty() ? "*.*" : "*." + ext);
        std::vector<std::string> scan = {"-r", root_};
        if (!ext.empty())
            scan.insert(scan.end(), {"--ext", ext});
        for (const std::vector<std::string>& flags :
             {std::vector<std::string>{}, {"-H"}, {"-d"}, {"-H", "-d"}}) {
            std::vector<std::string> a = flags, b = flags;
            a.insert(a.end(), files.begin(), files.end());
            b.insert(b.end(), scan.begin(), scan.end());
            Outcome given = run(a), walked = run(b);
            EXPECT_EQ(walked.out, given.out) << ext << flags.size();
            EXPECT_FALSE(given.out.empty());
        }
    }
}

TEST_F(CliSources, MixedSourcesKeepTheirOrder) {
    const std::string one = file("one.txt", "<same><1>");
    const std::string list =
        file("list.txt", file("two.txt", "<2><same>") + "\n" + file("three.txt", "<3>") + "\n");
    file("tree/four.txt", "<same><4>");
    const std::string five = file("five.txt", "<5><1>");
    Outcome o = run({one, "--files-from", list, "-r", root_, five});
    EXPECT_EQ(o.out, "same\n1\n2\n3\n4\n5\n");
    o = run({"-H", five, "-r", root_, "--files-from", list, one});
    const std::string four = scannedPath(root_, "four.txt");
    EXPECT_EQ(o.out, five + " 5\n" + five + " 1\n" + four + " same\n" + four + " 4\n" + dir_ +
                         "/two.txt 2\n" + dir_ + "/two.txt same\n" + dir_ + "/three.txt 3\n" + one +
                         " same\n" + one + " 1\n");
}

TEST_F(CliSources, ThreadsDoNotReorder) {
    // Many small files, a few sharing results, listed out of name order, and
    // one large file with more result bytes than a worker holds for a file
    // (its search is finished at its turn).
    std::vector<std::string> names;
    std::string list, want, wantKept;
    const std::string padding(120, 'p');
    for (int i = 999; i >= 0; --i) {
        if (i == 500) {
            std::string big, expect;
            for (int k = 0; k < 12000; ++k) {
                big += "<b" + std::to_string(k) + padding + ">";
                expect += "b" + std::to_string(k) + padding + "\n";
            }
            names.push_back(file("big.txt", big));
            want += expect;
            wantKept += expect;
        }
        const std::string text =
            "<r" + std::to_string(i) + "><shared" + std::to_string(i % 7) + ">";
        names.push_back(file("many/f" + std::to_string(i) + ".txt", text));
        want += "r" + std::to_string(i) + "\n";
        wantKept += "r" + std::to_string(i) + "\nshared" + std::to_string(i % 7) + "\n";
        if (i >= 993)
            want += "shared" + std::to_string(i % 7) + "\n";
    }
    for (const std::string& n : names)
        list += n + "\n";
    const std::string listFile = file("list.txt", list);
    EXPECT_EQ(run({"--files-from", listFile}).out, want);
    EXPECT_EQ(run({"-d", "--files-from", listFile}).out, wantKept);
#ifndef _WIN32  // Windows caps a command line at 32,767 characters
    EXPECT_EQ(run(names).out, want);
#endif
}

std::string utf16(const std::u16string& s, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t u : s) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

TEST_F(CliSources, EachFileInItsOwnEncodingOnTheWorkers) {
    // Small files among many without the start text, so that workers read
    // them: none may be passed over for want of a byte-for-byte start text
    // (İ lowers to i, the Kelvin sign to k; UTF-16 holds no UTF-8 bytes).
    const std::pair<std::string, std::string> files[] = {
        {"utf8-lower.txt", "i<one>k"},
        {"cp1252.txt", "\xE9 i<no>k"},
        {"utf8-upper.txt", "\u0130<two>\u212A"},
        {"utf16le.txt", utf16(u"I<three>K", false)},
        {"utf16be.txt", utf16(u"i<four>\u212A", true)},
        {"cp1252-again.txt", "\xE8 i<no>k"},
    };
    std::string list;
    for (int i = 0; i < 300; ++i) {
        list += file("plain/" + std::to_string(i) + ".txt", "nothing here, " + std::to_string(i)) +
                "\n";
        if (i % 50 == 25)
            list += file(files[i / 50].first, files[i / 50].second) + "\n";
    }
    Outcome o = run({"-x", "\u0130<", "-y", ">\u212A", "--files-from", file("list.txt", list)});
    EXPECT_EQ(o.out, "one\ntwo\nthree\nfour\n");
    // One warning for each marker windows-1252 cannot hold, however many
    // files are read that way.
    EXPECT_EQ(o.err,
              "corvina-extract: warning: START is not text that windows-1252 can hold, so it "
              "matches nothing in files read as windows-1252\n"
              "corvina-extract: warning: END is not text that windows-1252 can hold, so it "
              "matches nothing in files read as windows-1252\n");
    EXPECT_EQ(o.status, 0);
    // The same files in a code page named: every file is read in it.
    o = run({"--encoding", "windows-1252", "-x", "i<", "-y", ">k", "-r", dir_ + "/plain"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(run({"--encoding", "windows-1252", "-x", "i<", "-y", ">k", "--files-from",
                   dir_ + "/list.txt"})
                  .out,
              "one\nno\n");
}

TEST_F(CliSources, BadSourcesAreReportedAndTheRestIsRead) {
    const std::string good = file("good.txt", "<ok>");
    const std::string binary = file("binary.lst", std::string("a\0b\n", 4));
    const std::string plain = file("plain.txt", "<p>");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"--files-from", dir_ + "/none.lst", good}, dir_ + "/none.lst: No such file or directory"},
        {{"--files-from", binary, good},
         binary + ": holds NUL bytes, so it is not a list of file names (one per line)"},
        {{"--files-from", dir_, good}, dir_ + ": Is a directory"},
#ifndef _WIN32
        // Endless, but refused at its first bytes.
        {{"--files-from", "/dev/zero", good},
         "/dev/zero: holds NUL bytes, so it is not a list of file names (one per line)"},
#endif
        {{"-r", dir_ + "/none", good}, dir_ + "/none: No such file or directory"},
        {{"-r", plain, good}, plain + ": Not a directory"},
    };
    for (const Case& c : cases) {
        Outcome o = run(c.args);
        EXPECT_EQ(o.err, "corvina-extract: " + c.err + "\n");
        EXPECT_EQ(o.out, "ok\n") << c.err;
        EXPECT_EQ(o.status, 2);
    }
}

// A list from a pipe is read as it comes: `--files-from <(find ...)`.
TEST_F(CliSources, ListFromAPipe) {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs are POSIX";
#else
    const std::string good = file("good.txt", "<ok>");
    const std::string fifo = dir_ + "/list.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << good << "\n"; });
    Outcome o = run({"--files-from", fifo});
    writer.join();
    EXPECT_EQ(o.out, "ok\n");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0);
#endif
}

TEST_F(CliSources, LinkLoopsAreWalkedOnce) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic link loops need POSIX links";
#else
    file("tree/a/in.txt", "<a>");
    file("tree/b/in.txt", "<b>");
    // A link back to the top: every real folder is walked once.
    fs::create_directory_symlink(root_, root_ + "/b/loop");
    Outcome o = run({"-r", root_, "--ext", "txt", "-d"});
    EXPECT_TRUE(o.out == "a\nb\n" || o.out == "b\na\n") << o.out;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0);
#endif
}

TEST_F(CliSources, UnreadableFoldersAreReported) {
#ifdef _WIN32
    GTEST_SKIP() << "folder permissions are POSIX modes";
#else
    file("tree/a/in.txt", "<a>");
    file("tree/b/in.txt", "<b>");
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    const std::string locked = file("tree/locked/in.txt", "<no>");
    ::chmod((root_ + "/locked").c_str(), 0);
    Outcome o = run({"-r", root_, "-d"});
    EXPECT_TRUE(o.out == "a\nb\n" || o.out == "b\na\n") << o.out;
    EXPECT_EQ(o.err, "corvina-extract: " + root_ + "/locked: Permission denied\n");
    EXPECT_EQ(o.status, 2);
#endif
}

TEST_F(CliSources, FoldersLeftOutAreToldBeforeTheFilesMessages) {
#ifdef _WIN32
    GTEST_SKIP() << "file and folder permissions are POSIX modes";
#else
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder and file";
    // The files are searched while the walk goes on, yet a folder deep down
    // that is left out is told first, as when the tree was walked before
    // its files were listed; the unreadable file at the top comes after.
    const std::string unreadable = file("tree/top.txt", "<no>");
    file("tree/a/b/in.txt", "<b>");
    file("tree/a/b/locked/in.txt", "<no>");
    ::chmod(unreadable.c_str(), 0);
    ::chmod((root_ + "/a/b/locked").c_str(), 0);
    Outcome o = run({"-r", root_, "-r", root_ + "/a", "-d"});
    EXPECT_EQ(o.out, "b\nb\n");  // the second folder is walked again, by its own name
    EXPECT_EQ(o.err, "corvina-extract: " + root_ + "/a/b/locked: Permission denied\n" +
                         "corvina-extract: " + unreadable + ": Permission denied\n" +
                         "corvina-extract: " + root_ + "/a/b/locked: Permission denied\n");
    EXPECT_EQ(o.status, 2);
#endif
}

TEST_F(CliSources, UsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"--ext", "txt", "a.txt"},
        {"-r", root_, "--ext", ""},
        {"-r", root_, "--ext", "txt,"},
        {"-r", root_, "--ext", "txt", "--ext", ","},
        {"--files-from", "-", "-"},
        {"--files-from", "-", "--files-from", "-"},
        {"--files-from"},
        {"-r"},
        {"-r", ""},
    };
    for (const auto& args : cases) {
        Outcome o = run(args);
        EXPECT_EQ(o.status, 2) << args[0];
        EXPECT_EQ(o.err.rfind("corvina-extract: ", 0), 0u) << o.err;
        EXPECT_NE(o.err.find("(try --help)"), std::string::npos) << o.err;
    }
}

}  // namespace
