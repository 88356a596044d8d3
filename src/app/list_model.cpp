/*
 * Keeps the listeners and tells each, in the order added, of every change twice: listChanging
 * before it and listChanged after; setHeader makes the one change here.
 */
#include "app/list_model.h"

#include <algorithm>

namespace corvina::app {

void ListModel::setHeader(const std::string& text) {
    const ListChange change{ListChange::Kind::Header};
    changing(change);
    header_ = text;
    changed(change);
}

void ListModel::addListener(ListListener* listener) {
    listeners_.push_back(listener);
}

void ListModel::removeListener(ListListener* listener) {
    // Drops every copy, so one added twice goes in one call.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void ListModel::changing(const ListChange& change) {
    for (ListListener* l : listeners_)
        l->listChanging(change);
}

void ListModel::changed(const ListChange& change) {
    for (ListListener* l : listeners_)
        l->listChanged(change);
}

}  // namespace corvina::app
