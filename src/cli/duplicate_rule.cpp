#include "duplicate_rule.h"

namespace corvina::cli {

std::string& DuplicateRule::hold(std::string_view item) {
    if (held_.empty()) {
        items_.clear();
        printed_.clear();
    }
    // The printed form of the one before is complete now.
    if (!held_.empty())
        held_.back().printedEnd = printed_.size();
    items_.append(item);
    held_.push_back({items_.size(), printed_.size(),
                     keepAll_ ? ResultStore::Lookup{} : seen_.beginLookup(item)});
    return printed_;
}

void DuplicateRule::settle(const std::function<void(std::string_view printed)>& pass) {
    if (held_.empty())
        return;
    held_.back().printedEnd = printed_.size();
    std::size_t itemBegin = 0, printedBegin = 0;
    for (const Held& held : held_) {
        const std::string_view item(items_.data() + itemBegin, held.itemEnd - itemBegin);
        const std::string_view printed(printed_.data() + printedBegin,
                                       held.printedEnd - printedBegin);
        if (keepAll_ || seen_.appendIfNew(item, held.lookup))
            pass(printed);
        itemBegin = held.itemEnd;
        printedBegin = held.printedEnd;
    }
    held_.clear();
}

}  // namespace corvina::cli
