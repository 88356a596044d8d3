// Reading a file in the encoding its choice decides: the "auto" rule, and
// files read front to back through a buffer, against the same bytes
// searched in memory.

#include "search/file_search.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace corvina {
namespace {

// Parses an encoding name and fails the test with the parser's message if the name is rejected.
EncodingChoice choice(const char* name) {
    std::string error;
    std::optional<EncodingChoice> c = EncodingChoice::parse(name, &error);
    EXPECT_TRUE(c) << error;
    return *c;
}

// What "auto" decides for a text known in full.
FileEncoding autoEncoding(const std::string& bytes) {
    // Judges the whole text at once, as the reference for the byte-at-a-time verdict below.
    return EncodingVerdict::ofWhole(EncodingChoice::automatic(), bytes).encoding();
}

TEST(TextEncoding, AutoRule) {
    using K = FileEncoding::Kind;
    struct Case {
        const char* what;
        std::string bytes;
        K kind;
        std::size_t mark;
    };
    // A mark is 3 bytes for UTF-8 and 2 for UTF-16. Without a mark, any invalid UTF-8 means a code
    // page: a cut-off sequence, an overlong form, an encoded surrogate or a value above U+10FFFF.
    // After a UTF-8 mark, invalid bytes do not change the verdict.
    const Case cases[] = {
        {"empty", "", K::Utf8, 0},
        {"ASCII", "plain", K::Utf8, 0},
        {"UTF-8",
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         K::Utf8, 0},
        {"UTF-8 mark", "\xEF\xBB\xBFx", K::Utf8, 3},
        {"UTF-8 mark, then invalid", "\xEF\xBB\xBF\xFF", K::Utf8, 3},
        {"UTF-16LE mark", "\xFF\xFEx\0", K::Utf16LE, 2},
        {"UTF-16BE mark", std::string("\xFE\xFF\0x", 4), K::Utf16BE, 2},
        {"invalid in the last byte", "valid\xC3", K::CodePage, 0},
        {"overlong form", "\xC0\xAF", K::CodePage, 0},
        {"encoded surrogate", "\xED\xA0\x80", K::CodePage, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", K::CodePage, 0},
    };
    for (const Case& c : cases) {
        FileEncoding e = autoEncoding(c.bytes);
        EXPECT_EQ(e.kind, c.kind) << c.what;
        EXPECT_EQ(e.markSize, c.mark) << c.what;
        // The verdict fed a byte at a time, as a stream brings them, agrees.
        const EncodingChoice automatic = EncodingChoice::automatic();
        EncodingVerdict verdict(automatic);
        // head sees at most the first three bytes, enough to recognise any mark. Feeding then
        // resumes after the mark's size, and end() lets a sequence cut off at the end, as in
        // "valid\xC3", decide the verdict.
        verdict.head(std::string_view(c.bytes).substr(0, 3));
        for (std::size_t i = verdict.encoding().markSize; i < c.bytes.size(); ++i)
            verdict.feed(std::string_view(c.bytes).substr(i, 1));
        verdict.end();
        EXPECT_EQ(verdict.encoding().kind, c.kind) << c.what;
    }
    // Invalid UTF-8 with no mark falls back to windows-1252, where E9 decodes to é.
    EXPECT_EQ(autoEncoding("\xE9t\xE9").name(), "windows-1252");
    EXPECT_EQ(decodeToUtf8("\xE9t\xE9", autoEncoding("\xE9t\xE9")), "\u00E9t\u00E9");
    // The mark is dropped from the output, and the stray 0xFF becomes U+FFFD.
    EXPECT_EQ(decodeToUtf8("\xEF\xBB\xBF"
                           "a\xFF",
                           autoEncoding("\xEF\xBB\xBF"
                                        "a\xFF")),
              "a\uFFFD");
    // The bytes 16 04 are U+0416. D800 is a high surrogate with nothing after it, so it decodes as
    // U+FFFD.
    EXPECT_EQ(decodeToUtf8(std::string("\xFF\xFE\x16\x04\x00\xD8", 6),
                           autoEncoding(std::string("\xFF\xFE", 2))),
              "\u0416\uFFFD");
}

TEST(TextEncoding, Names) {
    for (const char* name : {"auto", "UTF-8", "utf8", "utf-16", "UTF-16LE", "utf-16be",
                             "windows-1252", "ISO-8859-5"}) {
        std::string error;
        EXPECT_TRUE(EncodingChoice::parse(name, &error)) << name;
    }
    for (const char* name : {"no-such", "UTF-32", "SHIFT_JIS"}) {
        std::string error;
        // Each rejected name must also leave an error message.
        EXPECT_FALSE(EncodingChoice::parse(name, &error)) << name;
        EXPECT_FALSE(error.empty());
    }
}

// Comparing kind and found as one value lets a file or pipe result be checked against the
// in-memory result in a single assertion.
struct Outcome {
    FileEncoding::Kind kind;
    std::vector<std::string> found;  // each M as the bytes of the file
    bool operator==(const Outcome&) const = default;
};

Outcome inMemory(const std::string& bytes, const char* encoding, const std::string& x,
                 const std::string& y) {
    const SearchMarkers markers(choice(encoding), x, y);
    // Searches a byte string held whole in memory; each M is turned back into the file's own bytes
    // through the search's form.
    FileSearch s(bytes, markers, FileSearch::Options{});
    std::vector<std::string> found;
    FoundPair pair;
    while (s.next(pair) == SearchStep::Pair)
        found.push_back(s.form().extracted(pair.m).bytes);
    return {s.encoding().kind, found};
}

// Each test gets a unique empty file made by mkstemp. Only the path is kept, and TearDown removes
// the file.
class LargeFile : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/corvina-large-XXXXXX";
        int fd = mkstemp(pattern);
        ASSERT_GE(fd, 0);
        ::close(fd);
        path_ = pattern;
    }
    void TearDown() override { std::remove(path_.c_str()); }

    // Read front to back through the streamed search.
    Outcome fromFile(const std::string& bytes, const char* encoding, const std::string& x,
                     const std::string& y, FileSearch::Options options = {}) {
        // Each call truncates and rewrites the file, so one fixture can run many cases.
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
        Descriptor fd = openForReading(path_);
        const SearchMarkers markers(choice(encoding), x, y);
        FileSearch search(fd.release(), true, markers, options);
        std::vector<std::string> found;
        FoundPair pair;
        while (search.next(pair) == SearchStep::Pair) {
            // A long M is read from the file again.
            std::string m;
            const auto append = [&](std::string_view piece) {
                search.form().appendSourceBytes(piece, m);
            };
            // A short M comes straight from pair.m. A long M is fetched again from the file piece
            // by piece. If that read fails, a marker string makes the comparison fail in a
            // readable way.
            if (!pair.longM)
                append(pair.m);
            else if (!search.readAgain(*pair.longM, append))
                m = "(not read again)";
            longMs_ += pair.longM ? 1 : 0;
            found.push_back(m);
        }
        return {search.encoding().kind, found};
    }
    Outcome letGo(const std::string& bytes, const char* encoding, const std::string& x,
                  const std::string& y) {
        FileSearch::Options options;
        // With nothing held, every M is let go and must be read again, which exercises readAgain
        // for every pair.
        options.holdUpTo = 0;
        return fromFile(bytes, encoding, x, y, options);
    }

    std::string path_;
    int longMs_ = 0;  // pairs whose M was let go and read again
};

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Repeats an ASCII line, then cuts it to the exact size, so that the offsets of what follows are
// exact.
std::string filler(std::size_t size) {
    std::string s;
    while (s.size() < size)
        s += "plain words on a line\n";
    s.resize(size);
    return s;
}

// Writes the low byte of each unit and then the high byte; for example U+0416 gives 16 04.
std::string utf16le(const std::u16string& s) {
    std::string out;
    for (char16_t u : s) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

TEST_F(LargeFile, ReadInBlocksGivesWhatTheWholeTextGives) {
    using K = FileEncoding::Kind;
    const std::string pair =
        "<Gr\xC3\xB6\xC3\x9F"
        "e>v\xC3\xA9</GR\xC3\x96\xE1\xBA\x9E"
        "E>";
    // x and y are lower case while the pair in the text mixes cases, including ß against ẞ, so a
    // match depends on case folding.
    const std::string x = "<gr\u00F6\u00DFe>", y = "</gr\u00F6\u00DFe>";
    // A pair and a letter of three bytes across the first block boundary.
    std::string valid = filler(kMiB - 5) + pair + filler(kMiB) + "\u1E9E" + pair;
    // The three-byte letter starts at byte kMiB - 1, so its bytes are split 1 and 2 across the
    // boundary.
    std::string straddle = filler(kMiB - 1) + "\u1E9E" + filler(kMiB) + pair;
    std::string early = pair + filler(2 * kMiB) + pair;
    // The pair plus kMiB - 1 - pair.size() bytes of filler place the letter at kMiB - 1. The first
    // block therefore ends inside a letter after x has already been seen.
    std::string openAtEnd = pair + filler(kMiB - 1 - pair.size()) + "\u1E9E" + filler(kMiB) + pair;
    struct Case {
        const char* what;
        std::string bytes;
        const char* encoding;
        std::string x, y;
        K kind;
        std::size_t results;
    };
    // In several cases the verdict only changes at the last byte, after pairs were found as UTF-8.
    // Reading from a file must still give exactly what a search of the whole text under the final
    // verdict gives. A named encoding is never overridden by invalid bytes.
    const Case cases[] = {
        {"valid UTF-8", valid, "auto", x, y, K::Utf8, 2},
        {"a letter across the block boundary", straddle, "auto", x, y, K::Utf8, 1},
        {"valid for 2 MB, invalid in the last byte", valid + "\xFF", "auto", "\u00C3", "<",
         K::CodePage, 3},
        {"x in the first block, invalid in the last byte", early + "\xC3", "auto", x, y,
         K::CodePage, 0},
        {"x in the first block, valid", early, "auto", x, y, K::Utf8, 2},
        {"x in a first block that ends inside a letter", openAtEnd, "auto", x, y, K::Utf8, 2},
        {"the same, cut short at the end", openAtEnd + "\xE1\xBA", "auto", x, y, K::CodePage, 0},
        {"no start text at all", filler(3 * kMiB), "auto", x, y, K::Utf8, 0},
        {"UTF-8 mark and invalid bytes",
         "\xEF\xBB\xBF" + valid +
             "\xFF<gr\xC3\xB6\xC3\x9F"
             "e>\xFF\xC3</gr\xC3\xB6\xC3\x9F"
             "e>",
         "auto", x, y, K::Utf8, 3},
        {"utf-8 named, invalid bytes", "\x80" + valid, "utf-8", x, y, K::Utf8, 2},
        {"windows-1252 named", valid, "windows-1252", "<gr\u00C3", ">", K::CodePage, 2},
    };
    for (const Case& c : cases) {
        Outcome whole = inMemory(c.bytes, c.encoding, c.x, c.y);
        EXPECT_EQ(whole.kind, c.kind) << c.what;
        EXPECT_EQ(whole.found.size(), c.results) << c.what;
        // Each case is checked three ways: whole in memory, read from the file in blocks, and with
        // every M let go and read again.
        EXPECT_EQ(fromFile(c.bytes, c.encoding, c.x, c.y), whole) << c.what;
        EXPECT_EQ(letGo(c.bytes, c.encoding, c.x, c.y), whole) << c.what << ", let go";
    }
}

TEST_F(LargeFile, AnMLongerThanWhatIsHeldIsReadAgain) {
    // Longer than what is held while y is looked for, in every form: M is
    // kept as where it begins, and read from the file once y comes.
    const std::string m = filler(FileSearch::kHoldUpTo + 3 * kMiB) + "\u00E9\xFF";
    const std::string text = "<k>" + m + "</k>";
    // kHoldUpTo / 2 + kMiB units of two bytes each come to kHoldUpTo + 2 MiB bytes.
    std::u16string wide(FileSearch::kHoldUpTo / 2 + kMiB, u'\u0416');
    const std::string utf16 = "\xFF\xFE" + utf16le(u"<k>" + wide + u"</k>");
    EXPECT_EQ(fromFile(text, "auto", "<K>", "</K>"), (Outcome{FileEncoding::Kind::CodePage, {m}}));
    EXPECT_EQ(fromFile(text, "utf-8", "<K>", "</K>"), (Outcome{FileEncoding::Kind::Utf8, {m}}));
    EXPECT_EQ(fromFile(utf16, "auto", "<K>", "</K>"),
              (Outcome{FileEncoding::Kind::Utf16LE, {utf16le(wide)}}));
    // All three Ms exceed what is held, so each is read again.
    EXPECT_EQ(longMs_, 3);
}

TEST_F(LargeFile, AFileCutShortWhileItIsReadIsSearchedToItsNewEnd) {
    std::vector<std::string> all;
    std::string text;
    // Each line holds one pair numbered in order, adding lines until the text reaches 4 MiB.
    for (int i = 0; text.size() < 4 * kMiB; ++i) {
        all.push_back(std::to_string(i));
        text += "<k>" + all.back() + "</k> words between\n";
    }
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
    // Small pieces, so that the file is read ahead at places at once.
    FileSearch::Options options;
    // 4096-byte blocks and reads make many read-aheads happen before and after the cut.
    options.block = options.readSize = 4096;
    options.earlyAscii = true;
    const SearchMarkers markers(choice("auto"), "<k>", "</k>");
    Descriptor fd = openForReading(path_);
    FileSearch search(fd.release(), true, markers, options);
    std::vector<std::string> found;
    FoundPair pair;
    while (search.next(pair) == SearchStep::Pair) {
        found.emplace_back(pair.m);
        if (found.size() == 1) {
            std::error_code failed;
            // The file is cut to 1 MiB while it is open, just after the first pair is found.
            std::filesystem::resize_file(path_, kMiB, failed);
            if (failed)
                GTEST_SKIP() << "this system cannot cut short a file that is open";
        }
    }
    EXPECT_TRUE(search.shrank());
    EXPECT_EQ(search.readError(), 0);
    // What was read ahead before the cut may still be searched.
    const auto within = static_cast<std::size_t>(
        std::count(text.begin(), text.begin() + kMiB - std::string("</k>").size(), '\n'));
    EXPECT_GE(found.size(), within);
    EXPECT_LT(found.size(), all.size());
    // What is found is a prefix of all pairs, in order.
    EXPECT_TRUE(std::equal(found.begin(), found.end(), all.begin()));
}

// A pipe cannot be read twice: what the "auto" rule may need again (the
// text from the last place where all was ASCII) is kept as it goes by.
#ifndef _WIN32
Outcome fromPipe(const std::string& bytes, const std::string& x, const std::string& y,
                 std::size_t block, bool earlyAscii,
                 std::size_t keptInMemory = FileSearch::kKeptInMemory) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    // The child writes every byte and leaves with _exit, so it never runs the parent's test
    // teardown. A failed or empty write exits with status 1.
    if (fork() == 0) {
        close(fds[0]);
        for (std::size_t at = 0; at < bytes.size();) {
            const ssize_t n = write(fds[1], bytes.data() + at, bytes.size() - at);
            if (n <= 0)
                _exit(1);
            at += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    // The parent closes its write end so that the read side sees end of file once the child is
    // done.
    close(fds[1]);
    FileSearch::Options options;
    options.block = block;
    options.readSize = block;
    options.earlyAscii = earlyAscii;
    options.keptInMemory = keptInMemory;
    // A pipe cannot be read again, so M is held whatever its size, unless
    // what was kept of it has gone to a temporary file, which can be.
    options.holdUpTo = 0;
    const SearchMarkers markers(choice("auto"), x, y);
    FileSearch search(fds[0], true, markers, options);
    std::vector<std::string> found;
    FoundPair pair;
    while (search.next(pair) == SearchStep::Pair) {
        std::string m(pair.m);
        if (pair.longM) {
            // With the default bound nothing goes to a temporary file, so a long M here would mean
            // data from the pipe had been let go.
            EXPECT_NE(keptInMemory, FileSearch::kKeptInMemory) << "let go of a pipe's M";
            m.clear();
            EXPECT_TRUE(search.readAgain(*pair.longM, [&](std::string_view piece) { m += piece; }));
        }
        found.push_back(search.form().extracted(m).bytes);
    }
    int status = 0;
    // Reaps the writer child.
    wait(&status);
    return {search.encoding().kind, found};
}
#endif

TEST(Pipe, AutoDecidesAsForAFile) {
#ifdef _WIN32
    GTEST_SKIP() << "a pipe fed by a forked writer: there is no fork on Windows";
#else
    // The text ends with "<k", so each case splits a start text between this and what is added.
    const std::string ascii = "<k>1</k> <k>2</k>\n<k>3</k><k";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"ASCII alone", ascii + ">4</k>"},
        {"letters later", ascii + ">\u00e9</k> <K>5</k>"},
        {"a byte that is no character later", ascii + ">\xe9</k> <k>5</k>"},
        {"no character at the very end", ascii + ">4</k>\xc3"},
        {"letters, then no character", "\u00e9" + ascii + ">4</k><k>\xff</k>"},
    };
    for (const auto& c : cases) {
        const Outcome whole = inMemory(c.bytes, "auto", "<k>", "</k>");
        // Blocks of 1, 3 and 7 bytes cut markers and letters at every offset, and each case is run
        // with early ASCII on and off.
        for (std::size_t block : {1, 3, 7, 64}) {
            for (bool early : {false, true}) {
                EXPECT_EQ(fromPipe(c.bytes, "<k>", "</k>", block, early), whole)
                    << c.what << " block " << block << " early " << early;
            }
        }
    }
#endif
}

// Past the bound what "auto" keeps of a pipe goes to a temporary file, from
// where the search reads it again as it would a file's; where no such file
// can be made, it stays in memory. Either way the pipe gives what the file
// gives.
TEST(Pipe, KeptInATemporaryFilePastTheBound) {
#ifdef _WIN32
    GTEST_SKIP() << "a pipe fed by a forked writer: there is no fork on Windows";
#else
    // Pairs that wait for the verdict, more than are held at once.
    std::string many = "\u00e9";
    while (many.size() < 300000)
        many += "<k>" + std::to_string(many.size()) + std::string(90, '.') + "</k>";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"letters, then pairs", "\u00e9 <k>1</k> <k>2</k>"},
        {"letters, then no character", "\u00e9<k>1</k>\n<k>\xff</k><k>2</k>"},
        {"ASCII, then letters", "<k>1</k>" + std::string(5000, ' ') + "\u00e9<K>2</k>"},
        {"no end text", "\u00e9<k>1</k> <k>" + std::string(5000, '.')},
        {"many pairs waiting", many},
        {"many, then no character", many + "\xff<k>z</k>"},
    };
    char folder[] = "/tmp/corvina-spill-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // First a real folder for the temporary file, then one that cannot exist, where what is kept
    // must stay in memory.
    for (const char* tmp : {static_cast<const char*>(folder), "/nonexistent/folder"}) {
        ASSERT_EQ(setenv("TMPDIR", tmp, 1), 0);
        for (const auto& c : cases) {
            const Outcome whole = inMemory(c.bytes, "auto", "<k>", "</k>");
            for (std::size_t kept : {1, 300, 100000}) {
                for (std::size_t block : {61, 4096}) {
                    EXPECT_EQ(fromPipe(c.bytes, "<k>", "</k>", block, true, kept), whole)
                        << c.what << " kept " << kept << " block " << block << " in " << tmp;
                }
            }
        }
    }
    unsetenv("TMPDIR");
    // rmdir only removes an empty folder, so this confirms that every temporary file was deleted.
    EXPECT_EQ(rmdir(folder), 0) << "a temporary file was left behind";
#endif
}

TEST_F(LargeFile, Utf16InBlocks) {
    using K = FileEncoding::Kind;
    const std::u16string pair = u"<Wert>\u0416\xE9</WERT>";
    // kMiB / 2 - 4 units are kMiB - 8 bytes; with the 2-byte mark, the pair begins at byte kMiB -
    // 6.
    std::u16string text(kMiB / 2 - 4, u'.');  // the pair across byte 1 MiB
    text += pair;
    text += std::u16string(kMiB / 2 - 1, u'-');
    text += u"\U0001F600";  // a surrogate pair across byte 2 MiB
    // A lone high surrogate sits between the last two pairs, and the third pair must still be
    // found.
    text += pair + u"\xD800" + pair;
    const std::string le = "\xFF\xFE" + utf16le(text);
    Outcome whole = inMemory(le, "auto", "<wert>", "</wert>");
    EXPECT_EQ(whole.kind, K::Utf16LE);
    EXPECT_EQ(whole.found, std::vector<std::string>(3, utf16le(u"\u0416\xE9")));
    EXPECT_EQ(fromFile(le, "auto", "<wert>", "</wert>"), whole);
    // A trailing odd byte, the half of a unit, does not change the pairs found.
    EXPECT_EQ(fromFile(le + "z", "auto", "<wert>", "</wert>"), whole);
    EXPECT_EQ(letGo(le + "z", "auto", "<wert>", "</wert>"), whole);
    // With x absent nothing is found, but the mark still decides UTF-16LE.
    EXPECT_EQ(fromFile(le, "auto", "<none>", "</wert>"), (Outcome{K::Utf16LE, {}}));
    // Without its mark a UTF-16 file holding é (E9 00) is not UTF-8.
    EXPECT_EQ(fromFile(utf16le(text), "auto", "<wert>", "</wert>").kind, K::CodePage);
    EXPECT_EQ(fromFile(utf16le(text), "utf-16", "<wert>", "</wert>").found, whole.found);
}

}  // namespace
}  // namespace corvina
