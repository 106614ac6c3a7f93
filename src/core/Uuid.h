#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvantis {

// A random version-4 identifier. Written as 36 upper-case characters; read in either case.
class Uuid {
  public:
    using Bytes = std::array<std::uint8_t, 16>;

    // The all-zero identifier; real ids come from random().
    constexpr Uuid() = default;
    explicit constexpr Uuid(const Bytes& bytes) : bytes_(bytes) {}

    static Uuid random();
    static std::optional<Uuid> parse(std::string_view text);

    std::string toString() const;
    const Bytes& bytes() const { return bytes_; }

    friend constexpr bool operator==(const Uuid&, const Uuid&) = default;
    friend constexpr auto operator<=>(const Uuid&, const Uuid&) = default;

  private:
    Bytes bytes_{};
};

}  // namespace corvantis

template <>
struct std::hash<corvantis::Uuid> {
    std::size_t operator()(const corvantis::Uuid& id) const noexcept;
};
