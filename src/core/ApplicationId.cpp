/*
 * Compares application ids byte by byte without regard to ASCII case.
 */
#include "ApplicationId.h"

#include <algorithm>

namespace corvantis::ApplicationId {
namespace {

// Independent of the locale: bytes outside A to Z, those of UTF-8 letters included, pass
// unchanged.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string normalized(std::string_view id) {
    std::string result(id);
    std::ranges::transform(result, result.begin(), lower);
    return result;
}

bool same(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace corvantis::ApplicationId
