#pragma once
// How the length of a vibrel tunes the mode the tuning aid works on. At a
// fixed section a bending frequency goes as 1 / L² (beam theory; for a curved
// wire, when its whole centre line is scaled), so a small change dL moves f by
// −2 f dL / L. Lengths in millimetres, frequencies in Hz.
#include <optional>
#include <string>

#include "physics/model/model.hpp"
#include "physics/model/params.hpp"

namespace vibrel {

// The lengths that move the mode by one beat, to first order in beat / f.
struct BeatTuning {
  double l_minus;  // l_now − dl: the mode one beat higher
  double l_plus;   // l_now + dl: the mode one beat lower
  double dl;       // beat · L / (2 f)
  double l_now;
};

BeatTuning beat_tuning(double length_mm, double freq_hz, double beat_hz);

// A straight vibrel: beam row `tune_mode` on axis 1 (`tune_axis` 0) or axis 2
// (any other value).
struct StraightTuning {
  std::string mode_name;  // "EL1"
  double f_now;           // the row's Timoshenko frequency
  double l_now;           // length_mm
  double l_eb;            // the length whose Euler-Bernoulli frequency is the target
  double l_tim;           // the same for the Timoshenko frequency
  double sens;            // 2 f / L, Hz per mm
};

// None when `tune_mode` has no beam row.
std::optional<StraightTuning> straight_tuning(const Params& p, const Model& m);

// A curved vibrel: finite-element row `tune_mode`.
struct CurvedTuning {
  std::string label;  // the row's label
  double f_now;
  double length;  // the developed length
  double k;       // sqrt(f / target): the scale of the centre line that meets the target
  double sens;    // 2 f / L, Hz per mm
};

// None when `tune_mode` has no finite-element row.
std::optional<CurvedTuning> curved_tuning(const Params& p, const Model& m, double developed_mm);

}  // namespace vibrel
