/*
 * Maps each on-or-off filter setting in `Params` to an optional `Filter`, the high-pass first and
 * then the low-pass.
 */
#include "physics/model/sound/filters.hpp"

namespace vibrel {
namespace {

std::optional<Filter> filter_if_on(const FilterSetting& s) {
  if (!s.on) return std::nullopt;
  return Filter{s.cutoff_hz, s.order};
}

}  // namespace

Filters sound_filters(const Params& p) {
  return {filter_if_on(p.high_pass), filter_if_on(p.low_pass)};
}

}  // namespace vibrel
