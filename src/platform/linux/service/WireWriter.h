#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace corvantis::service {

// Writes the fields of one message, little-endian, into a buffer the caller owns and never past its
// end: a field that does not fit marks the writer failed instead. Allocates nothing, so the reader
// thread can encode with it.
class WireWriter {
  public:
    explicit WireWriter(std::span<std::uint8_t> buffer) : buffer_(buffer) {}

    void u8(std::uint8_t value);
    void u16(std::uint16_t value);
    void u32(std::uint32_t value);
    void u64(std::uint64_t value);
    void i64(std::int64_t value) { u64(static_cast<std::uint64_t>(value)); }
    void flag(bool value) { u8(value ? 1 : 0); }
    void bytes(std::span<const std::uint8_t> data);
    // A text of at most `limit` bytes, with its length in front; longer text fails the writer.
    void text(std::string_view value, std::size_t limit);

    // Overwrites a 32-bit field written earlier (a length known only at the end).
    void patchU32(std::size_t offset, std::uint32_t value);

    // Marks the message unsendable (a field out of its bounds).
    void fail() { ok_ = false; }
    bool ok() const { return ok_; }
    std::size_t size() const { return size_; }
    std::span<const std::uint8_t> written() const { return buffer_.first(size_); }

  private:
    bool reserve(std::size_t count);

    std::span<std::uint8_t> buffer_;
    std::size_t size_ = 0;
    bool ok_ = true;
};

}  // namespace corvantis::service
