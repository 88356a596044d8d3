// corvina-extract: the extraction from a shell. Parses options, reads the
// files and prints; the finding and shaping happen in the core library.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include "file_search.h"
#include "mapped_file.h"
#include "options.h"
#include "output.h"
#include "result_store.h"

#ifndef CORVINA_VERSION
#define CORVINA_VERSION "0.0.0"
#endif

namespace corvina::cli {
namespace {

void complain(const std::string& message) {
    std::string line = "corvina-extract: " + message + "\n";
    std::fputs(line.c_str(), stderr);
}

class Run {
  public:
    Run(const Options& options, const EncodingChoice& choice)
        : options_(options), choice_(choice), out_(STDOUT_FILENO) {}

    // Reads one file; false when it could not be read.
    bool extractFrom(const std::string& name) {
        try {
            if (name == "-") {
                search(name, SourceText::fromBytes(MappedFile::read(STDIN_FILENO), choice_));
                return true;
            }
            Descriptor fd = openForReading(name);
            FileEncoding decided;
            std::optional<SourceText> found =
                SourceText::readIfItHolds(fd.get(), choice_, options_.start, &decided);
            warnIfUnheld(decided);
            if (!found)
                return true;
            search(name, *found);
            if (found->shrank()) {
                complain(name + ": the file shrank while it was read; its end was not searched");
                return false;
            }
        } catch (const std::system_error& e) {
            complain((name == "-" ? std::string("(standard input)") : name) + ": " +
                     std::strerror(e.code().value()));
            return false;
        }
        return true;
    }

    // Ends the output; false when writing failed.
    bool finish() {
        if (options_.comma)
            out_.write("\n");
        return out_.flush();
    }

    bool printedAny() const { return printed_ > 0; }

  private:
    void search(const std::string& name, const SourceText& text) {
        TextSearch search(text);
        warnIfUnheld(search.encoding());
        // x and y are printed in the file's encoding; UTF-16 files print as UTF-8.
        const std::string x = search.printedMarker(options_.start);
        const std::string y = search.printedMarker(options_.end);
        std::string_view m;
        const Shape shape{options_.includeStart, options_.includeEnd};
        while (search.next(options_.start, options_.end, m) == SearchStep::Pair && !out_.failed()) {
            if (!search.printsAsFound()) {
                printedM_.clear();
                search.appendPrinted(m, printedM_);
                m = printedM_;
            }
            shapeResult(shaped_, x, m, y, shape);
            if (shaped_.empty())
                continue;
            std::string_view item = formItem(item_, shaped_, name, options_.withFileName);
            if (!options_.keepDuplicates) {
                if (seen_.contains(item))
                    continue;
                seen_.append(item);
            }
            out_.write(item);
            finishItem();
        }
    }

    // A marker a file's encoding cannot hold matches nothing there; say so
    // once for each encoding it happens in.
    void warnIfUnheld(const FileEncoding& decided) {
        const std::string encoding = decided.name();
        for (auto [typed, what] :
             {std::pair{&options_.start, "START"}, std::pair{&options_.end, "END"}}) {
            if (encodingCanHold(decided, *typed) || warned_.contains(std::string(what) + encoding))
                continue;
            warned_.append(std::string(what) + encoding);
            complain(std::string("warning: ") + what + " is not text that " + encoding +
                     " can hold, so it matches nothing in files read as " + encoding);
        }
    }

    void finishItem() {
        ++printed_;
        out_.write(options_.comma            ? std::string_view(",")
                   : options_.nullTerminated ? std::string_view("\0", 1)
                                             : std::string_view("\n"));
    }

    const Options& options_;
    const EncodingChoice& choice_;
    Output out_;
    ResultStore seen_, warned_;
    std::string shaped_, item_, printedM_;
    std::size_t printed_ = 0;
};

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        complain(error + " (try --help)");
        return 2;
    }
    if (options.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("corvina-extract %s\n", CORVINA_VERSION);
        return 0;
    }
    std::optional<EncodingChoice> choice = EncodingChoice::parse(options.encoding, &error);
    if (!choice) {
        complain(error);
        return 2;
    }
    Run run(options, *choice);
    bool failed = false;
    for (const std::string& name : options.files)
        failed |= !run.extractFrom(name);
    if (!run.finish()) {
        complain(std::string("writing the results failed: ") + std::strerror(errno));
        return 2;
    }
    if (failed)
        return 2;
    return run.printedAny() ? 0 : 1;
}

}  // namespace
}  // namespace corvina::cli

int main(int argc, char** argv) {
    return corvina::cli::main(argc, argv);
}
