/*
 * Validates, repairs and shortens UTF-8 text by walking it one sequence at a time. All three
 * public functions rely on the same strict step, which gives a sequence's length or 0. They differ
 * in their answer to 0: report the offset, substitute and carry on, or stop.
 */
#include "Utf8.h"

#include <cstdint>

namespace corvantis::Utf8 {
namespace {

// Length of the well-formed sequence starting at `at`, or 0 when the byte there begins none
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // These bounds apply to the second byte only, where a few leads allow less than 80..BF. ED A0
    // 80 would encode the surrogate U+D800; A0 is above the 9F limit, so the result is 0.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // Must precede the reads below, which would otherwise run past the end on a cut-off sequence.
    if (at + length > text.size())
        return 0;
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    }
    return length;
}

}  // namespace

std::optional<std::size_t> firstInvalidByte(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = sequenceLength(text, at);
        if (length == 0)
            return at;
        at += length;
    }
    return std::nullopt;
}

std::string sanitized(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = sequenceLength(text, at);
        if (length == 0) {
            clean += "\uFFFD";
            // Moving one byte lets the next be tried as a lead: E2 82 41 becomes two replacements
            // and "A".
            ++at;
        } else {
            clean.append(text.substr(at, length));
            at += length;
        }
    }
    return clean;
}

std::string truncated(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        std::size_t length = sequenceLength(text, end);
        // With "a€" and a limit of 3, the sign would end at 4, so only "a" is kept.
        if (length == 0 || end + length > maxBytes)
            break;
        end += length;
    }
    return std::string(text.substr(0, end));
}

}  // namespace corvantis::Utf8
