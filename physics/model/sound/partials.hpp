#pragma once
// The partials of the strike sound, one per mode the hammer excites (the
// finite-element modes of a curved vibrel, the beam modes of both section
// axes of a straight one), and the key under which a caller keeps the sound.
#include <span>
#include <string>
#include <vector>

#include "physics/model/model.hpp"
#include "physics/model/params.hpp"
#include "physics/model/sound/partial.hpp"

namespace vibrel {

// One excited mode before the audible limit is applied.
struct PartialTerm {
  double freq;         // Hz
  double amp_sq;       // squared share of the strike
  std::uint64_t rank;  // 1 for the lowest mode of its family or axis
  double tau;          // s
  bool operator==(const PartialTerm&) const = default;
};

// The counting rows among the first `limit` rows (fewer when the list is
// shorter), in order: (freq, amp^2, rank, tau). The limit counts rows, so an
// excluded row does not let a later one in.
std::vector<PartialTerm> fe_partial_terms(std::span<const FeModeInfo> rows, std::size_t limit);

// Terms strictly below `limit_hz` (NaN dropped) as partials of amplitude
// amp^2 / rank: higher modes of a family ring more softly.
std::vector<Partial> partials_below(std::span<const PartialTerm> terms, double limit_hz);

// The partials below 24000 Hz. Curved vibrel: the finite-element rows among
// the first 2 x `modes`. Straight vibrel: per beam mode i, axis 1 then axis 2,
// with the squared strike direction cosine, leaving out the modes in
// `excluded`.
std::vector<Partial> strike_partials(const Params& p, const Model& m);

// Equal exactly when the partials' inputs, `sound_seconds` and the filters
// that are on are equal (the cut-off and order of a filter that is off do not
// enter), so a caller can keep the partials, sound and spectrum under it.
std::string sound_key(const Params& p, const Model& m);

}  // namespace vibrel
