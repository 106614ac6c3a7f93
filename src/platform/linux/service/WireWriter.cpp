/*
 * Encodes fields lowest byte first at the end of what is written so far. Each append asks
 * reserve() for the whole field before storing a byte, so a number is written entirely or not at
 * all. After a failure later appends do nothing, and the bytes already written stay, so ok() has
 * to be checked before written() is used.
 */
#include "service/WireWriter.h"

#include <cstring>

namespace corvantis::service {

bool WireWriter::reserve(std::size_t count) {
    if (!ok_ || buffer_.size() - size_ < count) {
        ok_ = false;
        return false;
    }
    return true;
}

void WireWriter::u8(std::uint8_t value) {
    if (reserve(1))
        buffer_[size_++] = value;
}

void WireWriter::u16(std::uint16_t value) {
    if (!reserve(2))
        return;
    for (int shift = 0; shift < 16; shift += 8)
        buffer_[size_++] = static_cast<std::uint8_t>(value >> shift);
}

void WireWriter::u32(std::uint32_t value) {
    if (!reserve(4))
        return;
    for (int shift = 0; shift < 32; shift += 8)
        buffer_[size_++] = static_cast<std::uint8_t>(value >> shift);
}

void WireWriter::u64(std::uint64_t value) {
    if (!reserve(8))
        return;
    for (int shift = 0; shift < 64; shift += 8)
        buffer_[size_++] = static_cast<std::uint8_t>(value >> shift);
}

void WireWriter::bytes(std::span<const std::uint8_t> data) {
    if (!reserve(data.size()))
        return;
    if (!data.empty())
        std::memcpy(buffer_.data() + size_, data.data(), data.size());
    size_ += data.size();
}

void WireWriter::text(std::string_view value, std::size_t limit) {
    // The length goes out as 16 bits, so 65535 bytes is the ceiling whatever limit the caller
    // passes.
    if (value.size() > limit || value.size() > 0xFFFF) {
        ok_ = false;
        return;
    }
    u16(static_cast<std::uint16_t>(value.size()));
    // If only the length fitted, its two bytes stay counted in size_ and the writer is failed.
    bytes({reinterpret_cast<const std::uint8_t*>(value.data()), value.size()});
}

void WireWriter::patchU32(std::size_t offset, std::uint32_t value) {
    // Only bytes already written can be patched, and size_ stays as it is: with 10 bytes written,
    // 6 is the last valid offset.
    if (!ok_ || offset + 4 > size_) {
        ok_ = false;
        return;
    }
    for (int shift = 0; shift < 32; shift += 8)
        buffer_[offset++] = static_cast<std::uint8_t>(value >> shift);
}

}  // namespace corvantis::service
