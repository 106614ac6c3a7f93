/*
 * Parses a printed key bitmap into machine words and answers whether given key codes are set in
 * it.
 */
#include "KeyCapabilities.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace corvantis {

namespace {

constexpr unsigned bitsPerWord = sizeof(unsigned long) * CHAR_BIT;

}  // namespace

KeyCapabilities KeyCapabilities::parse(std::string_view text) {
    KeyCapabilities capabilities;
    while (!text.empty()) {
        const auto start = text.find_first_not_of(" \n");
        if (start == std::string_view::npos) {
            break;
        }
        text.remove_prefix(start);
        // The last word may have no separator after it; npos is then cut down to the remaining
        // length.
        const auto end = std::min(text.find_first_of(" \n"), text.size());
        unsigned long word = 0;
        const auto [next, error] = std::from_chars(text.data(), text.data() + end, word, 16);
        // The whole token must be hexadecimal and fit in one word, otherwise the words read so far
        // are dropped too.
        if (error != std::errc() || next != text.data() + end) {
            return {};
        }
        capabilities.words_.push_back(word);
        text.remove_prefix(end);
    }
    // Puts bits 0 and up in words_[0]. With 64-bit words, "10000 0" becomes {0, 0x10000}, and code
    // 80 is found in word 1, bit 16.
    std::reverse(capabilities.words_.begin(), capabilities.words_.end());
    return capabilities;
}

bool KeyCapabilities::has(unsigned code) const {
    const unsigned word = code / bitsPerWord;
    return word < words_.size() && (words_[word] >> (code % bitsPerWord) & 1UL) != 0;
}

bool KeyCapabilities::hasAll(std::initializer_list<unsigned> codes) const {
    return std::all_of(codes.begin(), codes.end(), [this](unsigned code) { return has(code); });
}

}  // namespace corvantis
