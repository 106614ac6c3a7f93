#include "SuppressedKeys.h"

#include <algorithm>

namespace corvantis {

// Room for every key a hand can hold, so inserting rarely allocates either.
SuppressedKeys::SuppressedKeys() {
    tokens_.reserve(32);
}

bool SuppressedKeys::contains(KeyToken token) const {
    return std::find(tokens_.begin(), tokens_.end(), token) != tokens_.end();
}

void SuppressedKeys::insert(KeyToken token) {
    if (!contains(token))
        tokens_.push_back(token);
}

bool SuppressedKeys::remove(KeyToken token) {
    auto it = std::find(tokens_.begin(), tokens_.end(), token);
    if (it == tokens_.end())
        return false;
    *it = tokens_.back();
    tokens_.pop_back();
    return true;
}

}  // namespace corvantis
