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

}  // namespace corvina::cli
