/*
 * Lists the files in the "Samples" folder beside the program, scrambles that list with a fixed key
 * and stores it under "Snapshot". Scrambled bytes are kept as UTF-8 characters of codes below 256
 * so that a text store can hold them, and plainSampleList undoes both steps. Both scrambling
 * directions let the event loop run through their callback.
 */
#include "app/sample_list.h"

#include <cstdint>

#include "app/event_loop.h"
#include "app/form1.h"
#include "app/program_folder.h"
#include "files/folder_scan.h"
#include "formats/scramble.h"

namespace corvina::app {

namespace {
constexpr char kKey[] = "moorland";
}  // namespace

std::string listedSamples(const std::string& programFolder) {
    const std::string folder = besideProgram(programFolder, "Samples");
    std::string plain;
    for (const std::string& name : ListFiles(folder, "*.*"))
        plain += folder + os::kSeparator + name + '|';
    // Drops the separator after the last path; with no files the list stays empty.
    if (!plain.empty())
        plain.pop_back();
    return plain;
}

std::string storedSampleList(const std::string& plain) {
    const std::string bytes = ScrambleText(plain, kKey, [] { yieldToEventLoop(); });
    std::string stored;
    stored.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            stored += c;
        } else {
            // Codes 0x80 to 0xFF become two UTF-8 bytes: 0xE9 gives 0xC3, then 0xA9.
            stored += static_cast<char>(0xC0 | (code >> 6));
            stored += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return stored;
}

std::string plainSampleList(const std::string& stored) {
    std::string bytes;
    bytes.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size();) {
        const auto lead = static_cast<unsigned char>(stored[i++]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
            continue;
        }
        std::uint32_t code = lead & 0x1F;
        // Only a two-byte lead can decode to at most 0xFF. Any other lead, a stray continuation
        // byte included, still takes in its continuation bytes and yields '?'.
        bool fits = lead >= 0xC0 && lead < 0xE0;
        while (i < stored.size() && (static_cast<unsigned char>(stored[i]) & 0xC0) == 0x80) {
            code = (code << 6) | (static_cast<unsigned char>(stored[i++]) & 0x3F);
            fits = fits && code <= 0xFF;
        }
        bytes += fits ? static_cast<char>(code) : '?';
    }
    return UnscrambleText(bytes, kKey, [] { yieldToEventLoop(); });
}

void Form1::BuildSampleList() {
    writeSetting("Snapshot", storedSampleList(listedSamples(view_.programFolder())));
}

}  // namespace corvina::app
