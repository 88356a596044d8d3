#include "quick_scan.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace corvina {

std::size_t findFirstInFile(int fd, const FoldedFinder& needle) {
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    const std::size_t overlap = needle.size() == 0 ? 0 : needle.size() - 1;
    std::string buffer(overlap + kBlock, '\0');
    std::size_t kept = 0;    // bytes carried over from the previous block
    std::size_t offset = 0;  // file offset of buffer[kept]
    for (;;) {
        ssize_t got = ::pread(fd, buffer.data() + kept, kBlock, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category());
        }
        if (got == 0)
            return FoldedFinder::npos;
        const std::size_t filled = kept + static_cast<std::size_t>(got);
        std::size_t at = needle.find(std::string_view(buffer.data(), filled));
        if (at != FoldedFinder::npos)
            return offset - kept + at;
        // An occurrence may still begin in the last size() - 1 bytes.
        const std::size_t carry = std::min(overlap, filled);
        std::memmove(buffer.data(), buffer.data() + filled - carry, carry);
        offset += static_cast<std::size_t>(got);
        kept = carry;
    }
}

}  // namespace corvina
