#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace corvantis::service {

// Reads the fields of one message as WireWriter wrote them. Every read is checked against what is
// left: reading past the end, or a text longer than its limit, fails the reader for good, and every
// later read yields zeros, so a decoder checks ok() once at the end.
class WireReader {
  public:
    explicit WireReader(std::span<const std::uint8_t> data) : data_(data) {}

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::uint64_t u64();
    std::int64_t i64() { return static_cast<std::int64_t>(u64()); }
    // Only 0 and 1 are booleans; anything else fails the reader.
    bool flag();
    void bytes(std::span<std::uint8_t> into);
    std::string text(std::size_t limit);
    // A count of items that each take at least `itemSize` bytes: one that could not fit in what is
    // left, or exceeds `limit`, fails the reader (so no decoder reserves memory for a lie).
    std::size_t count(std::size_t limit, std::size_t itemSize);

    void fail() { ok_ = false; }
    bool ok() const { return ok_; }
    bool atEnd() const { return ok_ && position_ == data_.size(); }
    std::size_t left() const { return ok_ ? data_.size() - position_ : 0; }

  private:
    bool take(std::size_t count);

    std::span<const std::uint8_t> data_;
    std::size_t position_ = 0;
    bool ok_ = true;
};

}  // namespace corvantis::service
