/*
 * Generates, reads, prints and hashes 16-byte identifiers. Parsing and printing share one byte
 * order and hyphen layout, so printed text parses back to an equal value. Parsing checks only the
 * length, hyphens and digits, not the version or variant bits that generation sets.
 */
#include "Uuid.h"

#include <random>

namespace corvantis {
namespace {

constexpr int kTextLength = 36;

bool isHyphenPosition(int index) {
    return index == 8 || index == 13 || index == 18 || index == 23;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One engine per thread means callers need no lock.
std::mt19937_64& generator() {
    // Seeded once per thread from the OS; ids only need to be unique, not secret.
    thread_local std::mt19937_64 engine{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64{seed};
    }()};
    return engine;
}

}  // namespace

Uuid Uuid::random() {
    Bytes bytes;
    auto& engine = generator();
    // Two 64-bit words fill the 16 bytes, lowest byte first.
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        std::uint64_t word = engine();
        for (std::size_t j = 0; j < 8; ++j)
            bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    // Only the top four bits change: 0xAB becomes 0x4B.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return Uuid(bytes);
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != kTextLength)
        return std::nullopt;
    Bytes bytes{};
    std::size_t byte = 0;
    // Holds the first digit of a pair, or -1 when none is waiting. Hyphens fall between whole
    // pairs, and the 32 remaining digits fill exactly 16 bytes, so `byte` stays in range.
    int high = -1;
    for (int i = 0; i < kTextLength; ++i) {
        char c = text[static_cast<std::size_t>(i)];
        if (isHyphenPosition(i)) {
            if (c != '-')
                return std::nullopt;
            continue;
        }
        int value = hexValue(c);
        if (value < 0)
            return std::nullopt;
        if (high < 0) {
            high = value;
        } else {
            // "A7" gives 10 << 4 | 7, which is 167.
            bytes[byte++] = static_cast<std::uint8_t>(high << 4 | value);
            high = -1;
        }
    }
    return Uuid(bytes);
}

std::string Uuid::toString() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(kTextLength);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        // Hyphens before these bytes land at text positions 8, 13, 18 and 23, where parse()
        // expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        text.push_back(kDigits[bytes_[i] >> 4]);
        text.push_back(kDigits[bytes_[i] & 0x0F]);
    }
    return text;
}

}  // namespace corvantis

std::size_t std::hash<corvantis::Uuid>::operator()(const corvantis::Uuid& id) const noexcept {
    std::size_t h = 1469598103934665603ULL;
    // Multiplying after each XOR makes a byte's position matter; unsigned overflow simply wraps.
    for (auto b : id.bytes())
        h = (h ^ b) * 1099511628211ULL;
    return h;
}
