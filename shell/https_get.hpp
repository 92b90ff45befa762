#pragma once
// One HTTPS GET with libcurl, for the updater: HTTPS only (redirects too),
// certificates always checked, bounded in time and in size.

#include <cstdint>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "base/result.hpp"

namespace vibrel::shell {

struct HttpsLimits {
  long connect_seconds;
  // A transfer that receives nothing for this long has stalled and ends.
  long stall_seconds;
  // Even a transfer that trickles ends after this long.
  long total_seconds;
  std::size_t max_bytes;
};

struct HttpsTrust {
  // A PEM file of one more certificate authority. Only tests set it, for a
  // server of their own on the loopback address; the program never does.
  std::string test_authority;
};

struct BodyProgress {
  // Called once before the first byte with the announced length, if any.
  std::function<void(std::optional<std::uint64_t> total)> start;
  std::function<void(std::size_t length)> chunk;
};

// The body of a 200 answer, or a French text saying what went wrong.
Result<std::string> https_get(const std::string& url, const HttpsLimits& limits, const HttpsTrust& trust,
                              const BodyProgress* progress = nullptr);

}  // namespace vibrel::shell
