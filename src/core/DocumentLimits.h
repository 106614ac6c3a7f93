#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace corvantis {

// The longest name the window's fields take, in characters (UTF-16 code units, as the fields count).
inline constexpr int typedNameLimit = 256;

// A file refused because it crossed one of the limits below; the description names the limit.
class LimitError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Bounds on a document read from somewhere we do not control (an import), checked on the raw bytes
// before anything is decoded, so an oversized file costs neither time nor memory on the main thread.
struct DocumentLimits {
    std::size_t maxBytes = SIZE_MAX;
    // Any string of the document, names included: what one name may cost the interface to lay out.
    std::size_t maxStringBytes = SIZE_MAX;
    // Objects of any kind; a rule is at most three (itself, its trigger, its output).
    std::size_t maxObjects = SIZE_MAX;

    // The bounds for an imported file. No configuration that validates and whose texts stay within
    // maxStringBytes is larger than maxBytes or holds more than maxObjects objects. Every name the window
    // lets the user type fits maxStringBytes, with room for the " (imported)" of many imports, so a file
    // this program exported is never refused for a name.
    static DocumentLimits forImport();

    // Throws LimitError when a document of `size` bytes is too large.
    void checkSize(std::size_t size) const;
    // Throws LimitError naming the first limit `bytes` crosses; stops scanning there.
    void check(std::string_view bytes) const;
};

}  // namespace corvantis
