/*
 * Picks the excited modes by form and turns them into partials below the audible limit. A straight
 * vibrel uses beam rows per axis, weighted by the squared strike direction cosines; a curved one
 * uses finite-element rows up to twice the mode count. sound_key is built from the same
 * sound_terms, so the key follows exactly the terms that give the partials, plus decay times,
 * sound length and the filters that are on.
 */
#include "physics/model/sound/partials.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/key_text.hpp"
#include "physics/model/labels.hpp"
#include "physics/model/sound/filters.hpp"

namespace vibrel {
namespace {

constexpr double kAudibleLimitHz = 24000;  // half the sampling rate

// 2 x modes rows, without overflow for absurd counts.
std::size_t fe_row_limit(const Params& p, std::size_t rows) {
  // Taking all rows when modes >= rows avoids computing 2 x modes, which would wrap for modes >=
  // 2^63. Example: modes 12 with 30 rows gives 24.
  return p.modes >= rows ? rows : std::min<std::size_t>(rows, 2 * p.modes);
}

std::vector<PartialTerm> straight_terms(const Params& p, const Model& m) {
  std::vector<PartialTerm> terms;
  // Only modes present in both lists are used.
  const std::size_t count = std::min(m.beam_rows.size(), m.decay_times.size());
  const auto [c1, c2] = m.strike_dir;
  for (std::size_t i = 1; i <= count; ++i) {
    const auto& row = m.beam_rows[i - 1];
    const auto& tau = m.decay_times[i - 1];
    // The loop index i is both the rank and the mode number passed to keep_mode. Axis 1 takes
    // row[0] with tau[0]; axis 2 takes row[2] with tau[1].
    if (keep_mode(p, i, 0)) terms.push_back({row[0], c1 * c1, i, tau[0]});
    if (keep_mode(p, i, 1)) terms.push_back({row[2], c2 * c2, i, tau[1]});
  }
  return terms;
}

std::vector<PartialTerm> sound_terms(const Params& p, const Model& m) {
  if (p.form == Form::Straight) return straight_terms(p, m);
  return fe_partial_terms(m.fe_rows, fe_row_limit(p, m.fe_rows.size()));
}

void append_filter(std::string& key, const std::optional<Filter>& f) {
  // A filter that is off writes only "[off]", so its cut-off and order stay out of the key.
  if (f)
    key += fmt::format("[{} {}]", key_number(f->cutoff_hz), f->order);
  else
    key += "[off]";
}

}  // namespace

std::vector<PartialTerm> fe_partial_terms(std::span<const FeModeInfo> rows, std::size_t limit) {
  std::vector<PartialTerm> terms;
  // The limit is applied before inactive rows are dropped, so an excluded row does not let a later
  // row in.
  for (const FeModeInfo& row : rows.first(std::min(limit, rows.size())))
    if (row.active) terms.push_back({row.freq, row.amp * row.amp, row.rank, row.tau});
  return terms;
}

std::vector<Partial> partials_below(std::span<const PartialTerm> terms, double limit_hz) {
  std::vector<Partial> partials;
  for (const PartialTerm& t : terms)
    if (t.freq < limit_hz) partials.push_back({t.freq, t.amp_sq / static_cast<double>(t.rank), t.tau});
  return partials;
}

std::vector<Partial> strike_partials(const Params& p, const Model& m) {
  return partials_below(sound_terms(p, m), kAudibleLimitHz);
}

std::string sound_key(const Params& p, const Model& m) {
  const bool straight = p.form == Form::Straight;
  std::string key = straight ? "straight" : "curved";
  for (const PartialTerm& t : sound_terms(p, m))
    key += fmt::format("({} {} {} {})", key_number(t.freq), key_number(t.amp_sq), t.rank, key_number(t.tau));
  if (straight) {
    key += fmt::format("dir({} {})", key_number(m.strike_dir[0]), key_number(m.strike_dir[1]));
    key += "tau(";
    // Every mode's decay times enter, excluded modes' too.
    for (const Pair& tau : m.decay_times) key += fmt::format("{} {};", key_number(tau[0]), key_number(tau[1]));
    key += ")";
  }
  key += fmt::format("s{}", key_number(p.sound_seconds));
  const Filters filters = sound_filters(p);
  append_filter(key, filters.high_pass);
  append_filter(key, filters.low_pass);
  return key;
}

}  // namespace vibrel
