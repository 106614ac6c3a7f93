/*
 * Keeps held keys in an unordered vector searched from the front, one entry per token.
 */
#include "SuppressedKeys.h"

#include <algorithm>

namespace corvantis {

// Room for every key a hand can hold, so inserting rarely allocates either.
SuppressedKeys::SuppressedKeys() {
    tokens_.reserve(32);
}

std::vector<SuppressedKeys::Entry>::const_iterator SuppressedKeys::find(KeyToken token) const {
    return std::ranges::find(tokens_, token, &Entry::token);
}

bool SuppressedKeys::contains(KeyToken token) const {
    return find(token) != tokens_.end();
}

std::uint64_t SuppressedKeys::focusOf(KeyToken token) const {
    const auto it = find(token);
    return it == tokens_.end() ? 0 : it->focus;
}

void SuppressedKeys::insert(KeyToken token, std::uint64_t focus) {
    // A token already held keeps the focus of its first insert; a later focus is ignored.
    if (!contains(token))
        tokens_.push_back(Entry{token, focus});
}

bool SuppressedKeys::remove(KeyToken token) {
    auto it = std::ranges::find(tokens_, token, &Entry::token);
    if (it == tokens_.end())
        return false;
    *it = tokens_.back();
    // The last entry has just filled the gap, so removing A from A, B, C leaves C, B.
    tokens_.pop_back();
    return true;
}

}  // namespace corvantis
