#pragma once
// The beat of the doublet after the strike: how the blow shares itself
// between the two modes, how far apart they ring, what the ear makes of it,
// and the envelope of their sum as it decays.
#include <optional>
#include <string>
#include <vector>

#include "physics/model/model.hpp"

namespace vibrel {

struct StrikeResponse {
  std::string label1, label2;
  double w1 = 0, w2 = 0;  // each member's weight: its strike amplitude squared
  double beat = 0;        // |f2 - f1|, Hz
  double f1 = 0;          // first member's frequency, Hz
  double depth = 0;       // min(w1, w2) / max(w1, w2, 1e-12): depth of the beat's troughs, 0..1
  std::string verdict;    // what the ear hears at that beat
  std::vector<Pair> env;  // 600 points [t s, envelope]
};

// "gonflement lent" below 1 Hz, "« whoua-whoua » net" up to 6 Hz,
// "flottement" up to 15 Hz, else (also for NaN) "rugosité, deux notes".
const char* beat_verdict(double beat_hz);

// None unless the doublet has exactly two members. The envelope is the
// magnitude of the sum of the two decaying partials, w_k exp(-t / tau_k) at
// their own frequencies, over min(3 max(0.1, the finite decay times), 60) s.
std::optional<StrikeResponse> strike_response(const std::vector<DoubletMember>& doublet);

}  // namespace vibrel
