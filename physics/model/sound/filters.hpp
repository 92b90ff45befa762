#pragma once
// The sound filters of one request, as the synthesis applies them.
#include <cstdint>
#include <optional>

#include "physics/model/params.hpp"

namespace vibrel {

// A Butterworth filter: cut-off and order. Odd orders act as the even order
// below them and orders under 2 as 2; the cost grows with the order, so the
// caller bounds it.
struct Filter {
  double cutoff_hz;
  std::uint64_t order;
  bool operator==(const Filter&) const = default;
};

// Each filter absent, or present with its cut-off and order.
struct Filters {
  std::optional<Filter> high_pass;
  std::optional<Filter> low_pass;
  bool operator==(const Filters&) const = default;
};

// The filters that `Params` switches on; a setting that is off carries
// neither its cut-off nor its order.
Filters sound_filters(const Params& p);

}  // namespace vibrel
