#pragma once

#include <vector>

#include "KeyToken.h"

namespace corvantis {

// Keys whose key-down was swallowed and whose key-up must be swallowed too. Rarely more than a few
// entries are held at once, so a flat list beats a hash set and costs no allocation to search.
class SuppressedKeys {
  public:
    SuppressedKeys();

    bool contains(KeyToken token) const;
    void insert(KeyToken token);
    // Whether the token was there.
    bool remove(KeyToken token);
    void clear() { tokens_.clear(); }
    bool empty() const { return tokens_.empty(); }
    std::size_t size() const { return tokens_.size(); }

  private:
    std::vector<KeyToken> tokens_;
};

}  // namespace corvantis
