/*
 * Decodes the fields of a message by building each number from its bytes, lowest first, so the
 * host's byte order and alignment don't matter. Reads go through take(), which only checks for
 * room; the caller moves the position on after copying. A failure clears ok_, which no code here
 * sets back.
 */
#include "service/WireReader.h"

#include <algorithm>
#include <cstring>

namespace corvantis::service {

bool WireReader::take(std::size_t count) {
    // Subtracting is safe from wrapping because the position never passes the end, whereas adding
    // count to it could overflow.
    if (!ok_ || data_.size() - position_ < count) {
        ok_ = false;
        return false;
    }
    return true;
}

std::uint8_t WireReader::u8() {
    return take(1) ? data_[position_++] : 0;
}

std::uint16_t WireReader::u16() {
    if (!take(2))
        return 0;
    std::uint16_t value = 0;
    for (int shift = 0; shift < 16; shift += 8)
        value = static_cast<std::uint16_t>(value | (data_[position_++] << shift));
    return value;
}

std::uint32_t WireReader::u32() {
    if (!take(4))
        return 0;
    std::uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8)
        value |= static_cast<std::uint32_t>(data_[position_++]) << shift;
    return value;
}

std::uint64_t WireReader::u64() {
    if (!take(8))
        return 0;
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 8)
        value |= static_cast<std::uint64_t>(data_[position_++]) << shift;
    return value;
}

bool WireReader::flag() {
    const std::uint8_t value = u8();
    if (value > 1)
        ok_ = false;
    return ok_ && value == 1;
}

void WireReader::bytes(std::span<std::uint8_t> into) {
    if (!take(into.size())) {
        std::fill(into.begin(), into.end(), 0);
        return;
    }
    if (!into.empty())
        std::memcpy(into.data(), data_.data() + position_, into.size());
    position_ += into.size();
}

std::string WireReader::text(std::size_t limit) {
    const std::size_t length = u16();
    // When the length itself could not be read, it is 0 and take() still fails, so a cut-off
    // prefix is not mistaken for an empty text.
    if (length > limit || !take(length)) {
        ok_ = false;
        return {};
    }
    std::string value(reinterpret_cast<const char*>(data_.data() + position_), length);
    position_ += length;
    return value;
}

std::size_t WireReader::count(std::size_t limit, std::size_t itemSize) {
    const std::size_t value = u32();
    // Dividing avoids the overflow that value * itemSize could bring: with 10 bytes left and items
    // of 4, a count of 2 passes and 3 fails.
    if (value > limit || (itemSize > 0 && value > left() / itemSize)) {
        ok_ = false;
        return 0;
    }
    return value;
}

}  // namespace corvantis::service
