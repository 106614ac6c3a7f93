#pragma once

#include <cstdint>
#include <vector>

#include "KeyToken.h"

namespace corvantis {

// Keys whose key-down was swallowed and whose key-up must be swallowed too. Rarely more than a few
// entries are held at once, so a flat list beats a hash set and costs no allocation to search.
class SuppressedKeys {
  public:
    SuppressedKeys();

    bool contains(KeyToken token) const;
    // `focus`: the focus the key-down was routed in, which its repeats keep.
    void insert(KeyToken token, std::uint64_t focus = 0);
    // The focus the key was swallowed in; 0 when it is not held.
    std::uint64_t focusOf(KeyToken token) const;
    // Whether the token was there.
    bool remove(KeyToken token);
    void clear() { tokens_.clear(); }
    bool empty() const { return tokens_.empty(); }
    std::size_t size() const { return tokens_.size(); }

  private:
    struct Entry {
        KeyToken token;
        std::uint64_t focus = 0;
    };
    std::vector<Entry>::const_iterator find(KeyToken token) const;

    std::vector<Entry> tokens_;
};

}  // namespace corvantis
