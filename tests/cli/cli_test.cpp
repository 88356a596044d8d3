// corvina-extract as a user runs it: real files, real pipes, exit statuses.

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_tool.h"

namespace {

class Cli : public ToolFolder {
  protected:
    Outcome run(const std::vector<std::string>& args, const std::string& input = "") {
        return runTool(args, input, dir_);
    }
};

TEST_F(Cli, OptionsShapeEachResult) {
    struct Case {
        std::vector<std::string> flags;
        std::string want;
    };
    const std::string text = "<B>one</b> <b>one</b> <b></b>";
    const Case cases[] = {
        {{}, "one\n"},
        {{"-X"}, "<B>one\n<B>\n"},
        {{"-Y"}, "one</B>\n</B>\n"},
        {{"-X", "-Y"}, "<B>one</B>\n<B></B>\n"},
        {{"-d"}, "one\none\n"},
        {{"-d", "-0"}, std::string("one\0one\0", 8)},
        {{"--comma"}, "one,\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-x", "<B>", "-y", "</B>"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        Outcome o = run(args, text);
        EXPECT_EQ(o.out, c.want) << c.flags.size();
        EXPECT_EQ(o.status, 0);
    }
}

TEST_F(Cli, FileNamesAndDuplicatesAcrossFiles) {
    std::string a = file("a b.txt", "[x]A[y][x]A[y]");
    std::string b = file("b.txt", "[x]a[y]\r\n[x]A[y]");
    EXPECT_EQ(run({"-x", "[x]", "-y", "[y]", a, b}).out, "A\na\n");
    EXPECT_EQ(run({"-x", "[x]", "-y", "[y]", "-H", a, b}).out,
              a + " A\n" + b + " a\n" + b + " A\n");
    EXPECT_EQ(run({"-x", "[x]", "-y", "[y]", "-H", "-d", a}).out, a + " A\n" + a + " A\n");
}

TEST_F(Cli, DuplicatesDroppedOverManyBatches) {
    // Enough results that the rule decides them on a thread of its own, a
    // batch at a time; each text comes back at distances short and long,
    // within a batch and across many.
    std::string text, plain, numbered;
    std::set<unsigned> seen;
    for (unsigned k = 0; k < 40000; ++k) {
        const std::string v = std::to_string(k * 2654435761u % 15013);
        text += "<" + v + ">\n";
        if (seen.insert(k * 2654435761u % 15013).second) {
            plain += v + "\n";
            numbered += std::to_string(k + 1) + ":" + v + "\n";
        }
    }
    const std::string f = file("many.txt", text);
    EXPECT_EQ(run({"-x", "<", "-y", ">", f}).out, plain);
    EXPECT_EQ(run({"-x", "<", "-y", ">", "-n", f}).out, numbered);
    EXPECT_EQ(run({"-x", "<", "-y", ">", "-c", f}).out, std::to_string(seen.size()) + "\n");
}

TEST_F(Cli, AFailedWriteIsReported) {
#ifdef _WIN32
    GTEST_SKIP() << "needs /dev/full";
#else
    // Output smaller than a buffer is written at the end; larger output
    // while the run goes on, from a thread of its own.
    std::string many;
    for (int k = 0; k < 200000; ++k)
        many += "<k>result " + std::to_string(k) + "</k>";
    for (const std::string& text : {std::string("<k>one</k>"), many}) {
        const std::string in = file("in.txt", text);
        const std::string err = dir_ + "/err";
        const std::string command = quote(CORVINA_EXTRACT_PLAIN) + " -d -x '<k>' -y '</k>' " +
                                    quote(in) + " > /dev/full 2> " + quote(err);
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << text.size();
        EXPECT_EQ(slurp(err),
                  "corvina-extract: writing the results failed: No space left on device\n");
    }
#endif
}

TEST_F(Cli, ResultsKeepTheirBytes) {
    const std::string text("<k>\xE9\r\n\0\xFF</K>", 12);
    EXPECT_EQ(run({"-x", "<K>", "-y", "</k>"}, text).out, std::string("\xE9\r\n\0\xFF\n", 6));
    // Markers typed in UTF-8 are matched in the code page, in either case.
    EXPECT_EQ(run({"-x", "\u00C9t\u00C9", "-y", "!"}, "\xE9t\xE9ok!").out, "ok\n");
}

TEST_F(Cli, BadFilesAreReportedAndTheRestIsRead) {
    std::string good = file("good.txt", "(1)");
    std::string empty = file("empty.txt", "");
    Outcome o = run({"-x", "(", "-y", ")", dir_ + "/missing.txt", dir_, empty, good});
    EXPECT_EQ(o.out, "1\n");
    EXPECT_EQ(o.err, "corvina-extract: " + dir_ + "/missing.txt: No such file or directory\n" +
                         "corvina-extract: " + dir_ + ": Is a directory\n");
    EXPECT_EQ(o.status, 2);
}

TEST_F(Cli, ALongResultIsNotHeldWhileItsEndIsLookedFor) {
#ifdef _WIN32
    GTEST_SKIP() << "needs ulimit -v and a POSIX shell";
#else
    // 600 MiB after an x, in a file without blocks on disk, with less
    // memory than that to go round.
    const std::string one = file("one.txt", "a1b"), two = file("two.txt", "a2b");
    const std::string big = file("big.bin", "a");
    constexpr off_t kSize = off_t{600} << 20;
    ASSERT_EQ(::truncate(big.c_str(), kSize), 0);
    const std::string limit = "ulimit -v 300000; ";
    const auto run = [&](std::vector<std::string> args) {
        return runTool(args, "", dir_, CORVINA_EXTRACT_PLAIN, limit);
    };
    // No y: nothing is held at all.
    Outcome o = run({"-x", "a", "-y", "b", one, big, two});
    EXPECT_EQ(o.out, "1\n2\n");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0);

    // y at the end: M is read from the file again as it is printed.
    std::ofstream(big, std::ios::binary | std::ios::app) << "b";
    const std::string count = dir_ + "/count";
    const std::string printed = limit + quote(CORVINA_EXTRACT_PLAIN) + " -d -x a -y b " +
                                quote(big) + " | wc -c > " + quote(count);
    ASSERT_EQ(std::system(printed.c_str()), 0);
    EXPECT_EQ(std::stoll(slurp(count)), kSize);  // M and a line feed

    // The duplicate rule must remember it: more than there is, which is
    // that file's failure alone.
    o = run({"-x", "a", "-y", "b", one, big, two});
    EXPECT_EQ(o.out, "1\n2\n");
    EXPECT_EQ(o.err, "corvina-extract: " + big + ": Cannot allocate memory\n");
    EXPECT_EQ(o.status, 2);
#endif
}

// Standard input under auto waits for its end before the verdict on its
// encoding; what it keeps meanwhile goes to a temporary file past a bound,
// so a stream larger than the memory allowed is searched all the same.
TEST_F(Cli, StandardInputLargerThanMemoryIsSearched) {
#ifdef _WIN32
    GTEST_SKIP() << "needs ulimit -v and a POSIX shell";
#else
    const std::string temporary = dir_ + "/tmp";
    ASSERT_EQ(mkdir(temporary.c_str(), 0700), 0);
    const std::string command =
        "ulimit -v 200000; { printf '\\303\\251<k>a</k>'; head -c 250000000 /dev/zero | tr "
        "'\\0' ' '; printf '<k>b</k>'; } | TMPDIR=" +
        quote(temporary) + " " + quote(CORVINA_EXTRACT_PLAIN) + " -x '<k>' -y '</k>' > " +
        quote(dir_ + "/out") + " 2> " + quote(dir_ + "/err");
    const int status = std::system(command.c_str());
    EXPECT_EQ(slurp(dir_ + "/out"), "a\nb\n");
    EXPECT_EQ(slurp(dir_ + "/err"), "");
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(rmdir(temporary.c_str()), 0) << "the temporary file was left behind";
#endif
}

TEST_F(Cli, LongResultsPrintAsAnyOther) {
    // Longer than a search holds while it looks for y (8 MiB): read from
    // the file again, and printed as any other result in every form.
    const std::string m(10 << 20, 'v');
    const std::string text = "<k>" + m + "</k>\n<k>s</k>\n<k>" + m + "</k>";
    const std::string path = file("long.txt", text);
    const std::string second = std::to_string(text.find("s</k>"));
    const std::string third = std::to_string(text.rfind("<k>") + 3);
    struct Case {
        std::vector<std::string> flags;
        std::string want;
    };
    const Case cases[] = {
        {{}, m + "\ns\n"},
        {{"-d"}, m + "\ns\n" + m + "\n"},
        {{"-d", "-X", "-Y"}, "<k>" + m + "</k>\n<k>s</k>\n<k>" + m + "</k>\n"},
        {{"-H", "-n"}, path + " 1:" + m + "\n" + path + " 2:s\n"},
        {{"-d", "-b"}, "3:" + m + "\n" + second + ":s\n" + third + ":" + m + "\n"},
        {{"-c"}, "2\n"},
        {{"-d", "-c"}, "3\n"},
        {{"--json"},
         "{\"file\":\"" + path + "\",\"line\":1,\"offset\":3,\"result\":\"" + m +
             "\"}\n{\"file\":\"" + path + "\",\"line\":2,\"offset\":" + second +
             ",\"result\":\"s\"}\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-x", "<k>", "-y", "</k>", path};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const Outcome o = run(args);
        EXPECT_TRUE(o.out == c.want)
            << (c.flags.empty() ? "" : c.flags[0]) << " " << o.err << o.out.substr(0, 80);
        EXPECT_EQ(o.status, 0);
    }
}

TEST_F(Cli, ExitStatusAndStandardInput) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string out;
    };
    const Case cases[] = {
        {{"-x", "a", "-y", "b"}, "xaYbz", 0, "Y\n"},
        {{"-x", "a", "-y", "b", "-"}, "xaYbz", 0, "Y\n"},
        {{"-x", "a", "-y", "b"}, "nothing here", 1, ""},
        {{"-x", "a", "-y", "b"}, "", 1, ""},
        {{"-x", "\u4E2D", "-y", "b"}, "?b", 1, ""},  // outside the code page: never "?"
        {{"-x", "", "-y", "b"}, "ab", 2, ""},
        {{"-y", "b"}, "ab", 2, ""},
        {{"-x", "a", "-y", "b", "--bogus"}, "ab", 2, ""},
        {{"-x", "a", "-y", "b", "--encoding", "UTF-8"}, "aYb", 0, "Y\n"},
        {{"-x", "a", "-y", "b", "--encoding", "UTF-32"}, "ab", 2, ""},
        {{"-x", "a", "-y", "b", "--encoding", "no-such"}, "ab", 2, ""},
        {{"-x", "a", "-y", "b", "--encoding", ""}, "ab", 2, ""},
        {{"-x", "a", "-y", "b", "--encoding", "windows-1252 "}, "ab", 2, ""},
    };
    for (const Case& c : cases) {
        Outcome o = run(c.args, c.input);
        EXPECT_EQ(o.status, c.status) << c.args[1] << " " << o.err;
        EXPECT_EQ(o.out, c.out) << c.args[1];
        if (c.status == 2) {
            EXPECT_EQ(o.err.rfind("corvina-extract: ", 0), 0u) << o.err;
            EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        }
    }
}

TEST_F(Cli, EncodingNameThatIsNoNameIsAUsageError) {
    for (const std::string name : {"", "windows-1252 ", " utf-8", "\tauto"}) {
        Outcome o = run({"-x", "a", "-y", "b", "--encoding", name}, "ab");
        EXPECT_EQ(o.status, 2) << name;
        EXPECT_NE(o.err.find("not '" + name + "'"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("(try --help)"), std::string::npos) << o.err;
    }
}

// The modes corvina-cluster runs are usage errors when asked for wrongly.
TEST_F(Cli, FramedModesNeedTheirParts) {
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    const Case cases[] = {
        {{"--framed", "bogus"}, "option '--framed' takes list, search or merge"},
        {{"--framed="}, "option '--framed' takes list, search or merge"},
        {{"--framed", "search"}, "option '--framed-files' goes with '--framed search'"},
        {{"--framed", "merge", "--framed-files", "chunk"},
         "option '--framed-files' goes with '--framed search'"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-x", "a", "-y", "b"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome o = run(args, "ab");
        EXPECT_EQ(o.status, 2) << c.args[0];
        EXPECT_EQ(o.err, std::string("corvina-extract: ") + c.said + " (try --help)\n");
    }
}

TEST_F(Cli, OtherCodePages) {
    // "Жук" / "ЖУК" in ISO-8859-5, markers typed as UTF-8 capitals.
    std::string text = "\xB6\xE3\xDA<v>\xD6\xE3\xDA";
    Outcome o = run(
        {"--encoding", "ISO-8859-5", "-x", "\u0416\u0423\u041A", "-y", "\u0416\u0423\u041A"}, text);
    EXPECT_EQ(o.out, "<v>\n");
}

TEST_F(Cli, Utf8FilesByDefault) {
    struct Case {
        std::vector<std::string> args;
        std::string input, out;
    };
    const Case cases[] = {
        // Letters outside ASCII in the markers, in another case in the file.
        {{"-x", "<title>", "-y", "</title>"},
         "<TITLE>Gr\u00F6\u00DFe</Title>",
         "Gr\u00F6\u00DFe\n"},
        {{"-x", "\u00C9t\u00C9:", "-y", "!", "-X"}, "\u00E9t\u00E9:ok!", "\u00C9t\u00C9:ok\n"},
        {{"-x", "\u0416", "-y", "\u0436"}, "\u0436a\u0416", "a\n"},
        // A lower case of another length: capital sharp s and the Kelvin sign.
        {{"-x", "[\u00DF", "-y", "k]"}, "[\u1E9Ev\u212A]", "v\n"},
        // Letters that only case folding joins: final sigma, long s, micro sign.
        {{"-x", "<\u03BF\u03B4\u03BF\u03C2>", "-y", "</\u03BF\u03B4\u03BF\u03C2>"},
         "<\u039F\u0394\u039F\u03A3>\u0395\u03C1\u03BC\u03BF\u03CD</\u039F\u0394\u039F\u03A3>",
         "\u0395\u03C1\u03BC\u03BF\u03CD\n"},
        {{"-x", "\u017F[", "-y", "]\u00B5"}, "\u00DFS[v]\u039C", "v\n"},
        {{"-x", "\u017F[", "-y", "]"}, "S[ascii]", "ascii\n"},
        // A mark, then text; the mark is not part of it.
        {{"-x", "\uFEFF", "-y", "b"},
         "\xEF\xBB\xBF"
         "ab",
         ""},
        // Invalid bytes read as utf-8 stay as they are.
        {{"--encoding", "utf-8", "-x", "(", "-y", ")"}, "(\xFF\xC3)", "\xFF\xC3\n"},
        // Not UTF-8 throughout: windows-1252, as before.
        {{"-x", "\u00C3", "-y", "!"}, "\u00E9!\xFF", "\xA9\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.args, c.input).out, c.out) << c.args[1];
}

std::string utf16le(const std::u16string& s) {
    std::string out;
    for (char16_t u : s) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

TEST_F(Cli, Utf16ResultsPrintAsUtf8) {
    // A lone surrogate prints as U+FFFD; markers typed are printed as typed.
    const std::string text =
        "\xFF\xFE" + utf16le(u"<k>\u0416\xE9</K><k>\xD800</k><k>\u0416\xE9</k>");
    std::string a = file("a.txt", text);
    EXPECT_EQ(run({"-x", "<K>", "-y", "</K>", a}).out, "\u0416\u00E9\n\uFFFD\n");
    EXPECT_EQ(run({"-x", "<K>", "-y", "</K>", "-X", "-H", "-d", a}).out,
              a + " <K>\u0416\u00E9\n" + a + " <K>\uFFFD\n" + a + " <K>\u0416\u00E9\n");
    EXPECT_EQ(run({"-x", "<K>", "-y", "</K>", "--comma", a}).out, "\u0416\u00E9,\uFFFD,\n");
    EXPECT_EQ(run({"-x", "<K>", "-y", "</K>", "-0", a}).out,
              std::string("\u0416\u00E9\0\uFFFD\0", 9));
    // Without a mark: utf-16 reads it little-endian; auto sees ASCII and NUL bytes.
    std::string b = file("b.txt", utf16le(u"(\u0416)"));
    EXPECT_EQ(run({"--encoding", "utf-16", "-x", "(", "-y", ")", b}).out, "\u0416\n");
    EXPECT_EQ(run({"-x", "(", "-y", ")", b}).out, std::string("\0\x16\x04\n", 4));
}

// Results read in a code page print as UTF-8 when the encoding is named or
// --utf8 is given; UTF-8 and UTF-16 files print as before.
TEST_F(Cli, ResultsPrintAsUtf8WhenAsked) {
    const std::string latin = "<k>\xE9t\xE9\x81</k>";   // not UTF-8: windows-1252 under auto
    const std::string cyrillic = "\xB6:\xD6\xE3\xDA!";  // "Ж:жук!" in ISO-8859-5
    const std::string utf16 = "\xFF\xFE" + utf16le(u"<k>\u0416</k>");
    struct Case {
        std::vector<std::string> args;
        std::string input, out;
    };
    const Case cases[] = {
        {{"-x", "<k>", "-y", "</k>"}, latin, "\xE9t\xE9\x81\n"},
        {{"-x", "<k>", "-y", "</k>", "--encoding", "AUTO"}, latin, "\xE9t\xE9\x81\n"},
        {{"-x", "<k>", "-y", "</k>", "--utf8"}, latin, "\u00E9t\u00E9\u0081\n"},
        {{"-x", "<k>", "-y", "</k>", "--encoding", "windows-1252"}, latin, "\u00E9t\u00E9\u0081\n"},
        {{"-x", "<k>", "-y", "</k>", "--utf8", "-X", "-Y", "-n", "-b", "-d", "--comma"},
         latin + latin,
         "1:0:<k>\u00E9t\u00E9\u0081</k>,1:11:<k>\u00E9t\u00E9\u0081</k>,\n"},
        // START printed as typed, in UTF-8.
        {{"-x", "\u0436:", "-y", "!", "-X", "--encoding", "ISO-8859-5"},
         cyrillic,
         "\u0436:\u0436\u0443\u043A\n"},
        {{"-x", "<k>", "-y", "</k>", "--utf8"}, "<k>Gr\u00FC\u00DFe</k>", "Gr\u00FC\u00DFe\n"},
        {{"-x", "<k>", "-y", "</k>", "--utf8", "--encoding", "utf-8"}, "<k>\xFF</k>", "\xFF\n"},
        {{"-x", "<k>", "-y", "</k>", "--utf8"}, utf16, "\u0416\n"},
    };
    for (const Case& c : cases) {
        const Outcome o = run(c.args, c.input);
        EXPECT_EQ(o.out, c.out) << c.args[4];
        EXPECT_EQ(o.status, 0) << o.err;
    }
    // CSV and JSON are UTF-8 either way: converted once, not twice.
    for (const std::string form : {"--csv", "--json"}) {
        const std::string mixed = file("mixed.txt", latin);
        const Outcome plain = run({"-x", "<k>", "-y", "</k>", form, mixed});
        EXPECT_NE(plain.out.find("\u00E9t\u00E9\u0081"), std::string::npos) << plain.out;
        EXPECT_EQ(run({"-x", "<k>", "-y", "</k>", form, "--utf8", mixed}).out, plain.out);
        EXPECT_EQ(run({"-x", "<k>", "-y", "</k>", form, "--encoding", "cp1252", mixed}).out,
                  plain.out);
    }
}

TEST_F(Cli, MarkersAFileCannotHoldWarnOncePerEncoding) {
    std::string a = file("a.txt", "\xE9");  // windows-1252
    std::string b = file("b.txt", "\xE8");
    std::string c = file("c.txt", "\u0416-\u0436");  // UTF-8
    Outcome o = run({"-x", "\u0416", "-y", "\u0436", a, b, c});
    EXPECT_EQ(o.out, "-\n");
    EXPECT_EQ(o.err,
              "corvina-extract: warning: START is not text that windows-1252 can hold, so it "
              "matches nothing in files read as windows-1252\n"
              "corvina-extract: warning: END is not text that windows-1252 can hold, so it "
              "matches nothing in files read as windows-1252\n");
    EXPECT_EQ(o.status, 0);
}

TEST_F(Cli, HelpAndVersion) {
    EXPECT_NE(run({"--help"}).out.find("Usage: corvina-extract"), std::string::npos);
    EXPECT_NE(run({"--help"}).out.find("auto (the default)"), std::string::npos);
    EXPECT_EQ(run({"--version"}).out.rfind("corvina-extract ", 0), 0u);
}

}  // namespace
