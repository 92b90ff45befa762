/*
 * Parses semantic version text into a `SemVer` and orders two versions by precedence.
 * `parse_semver` first cuts build metadata at the first '+' and checks its identifiers, then cuts
 * the pre-release at the first '-' and keeps its identifiers, and finally requires exactly three
 * numeric core fields. `operator<=>` compares the core numbers, then puts a release above its
 * pre-releases, then compares the pre-release identifiers pair by pair through
 * `compare_identifier`.
 */
#include "shell/semver.hpp"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace vibrel::shell {

namespace {

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool identifier_chars(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// A numeric identifier: digits without a leading zero, within 64 bits.
std::optional<std::uint64_t> number(std::string_view s) {
  // "0" is accepted but "01" is refused. `from_chars` reports a value past 2^64-1, such as
  // "18446744073709551616", as out of range, so that also yields nullopt.
  if (!all_digits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Each separator yields a part, empty ones included. "" gives one empty part and "1..2" gives "1",
// "", "2"; the callers refuse these empty parts.
std::vector<std::string_view> split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    auto at = s.find(separator);
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}

// Pre-release identifiers: numeric ones by value and below alphanumeric ones,
// which compare as ASCII text; a shorter list that is a prefix comes first.
std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  const bool na = all_digits(a), nb = all_digits(b);
  // Comparing lengths first is enough because the parser admits no leading zeros. "9" against "10"
  // is less on length alone, and equal lengths compare digit by digit as text, which matches
  // numeric order.
  if (na && nb) return a.size() != b.size() ? a.size() <=> b.size() : a.compare(b) <=> 0;
  if (na != nb) return na ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::optional<SemVer> parse_semver(std::string_view text) {
  // The metadata is validated and then dropped, so "1.0.0+a" and "1.0.0+b" parse to equal values.
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    for (auto part : split(text.substr(plus + 1), '.')) {
      if (!identifier_chars(part)) return std::nullopt;
    }
    text = text.substr(0, plus);
  }
  SemVer out;
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    for (auto part : split(text.substr(dash + 1), '.')) {
      // An all-digit identifier must be a valid `number`, so "01" is refused, while "0a" passes as
      // alphanumeric.
      if (!identifier_chars(part) || (all_digits(part) && !number(part))) return std::nullopt;
      out.pre_release.emplace_back(part);
    }
    text = text.substr(0, dash);
  }
  auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  auto major = number(core[0]), minor = number(core[1]), patch = number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  out.major = *major;
  out.minor = *minor;
  out.patch = *patch;
  return out;
}

std::strong_ordering operator<=>(const SemVer& a, const SemVer& b) {
  // `tie` compares the tuples lexicographically: major, then minor, then patch.
  if (auto c = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch); c != 0) return c;
  // A release ranks above its own pre-releases.
  if (a.pre_release.empty() != b.pre_release.empty()) {
    return a.pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  const auto n = std::min(a.pre_release.size(), b.pre_release.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (auto c = compare_identifier(a.pre_release[i], b.pre_release[i]); c != 0) return c;
  }
  // When every shared identifier is equal, the longer list ranks higher: "1.0.0-alpha" <
  // "1.0.0-alpha.1".
  return a.pre_release.size() <=> b.pre_release.size();
}

}  // namespace vibrel::shell
