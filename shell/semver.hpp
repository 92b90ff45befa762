#pragma once
// Semantic versions (major.minor.patch, an optional pre-release after "-" and
// build metadata after "+"), ordered by their precedence rules: numbers
// compare as numbers, a pre-release comes before its release, and build
// metadata never counts.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vibrel::shell {

struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers, empty for a release
};

// Empty when `text` is not a semantic version.
std::optional<SemVer> parse_semver(std::string_view text);

std::strong_ordering operator<=>(const SemVer& a, const SemVer& b);
inline bool operator==(const SemVer& a, const SemVer& b) { return (a <=> b) == 0; }

}  // namespace vibrel::shell
