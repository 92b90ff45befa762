#pragma once
// What every analysis of a vibrel starts from. Built by build_model; the
// finite-element solve adds its mode rows and, for a curved vibrel, the
// doublet. Frequencies in Hz, times in s. The model holds no material: the
// material in force is read from Params where it is needed.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "physics/curve/curve.hpp"
#include "physics/fem/family.hpp"
#include "physics/model/params.hpp"
#include "physics/section/outline.hpp"
#include "physics/section/polygon_props.hpp"

namespace vibrel {

// One finite-element mode as the analyses use it.
struct FeModeInfo {
  std::string label;  // fixation abbreviation, rank, " · ", family label
  double freq = 0;
  double fraction = 0;     // share of the mode's energy in its family, 0..1
  std::uint64_t rank = 0;  // 1 for the lowest mode of its family
  double tau = 0;
  double amp = 0;    // displacement at the strike point along the strike direction
  Pair dir{};        // the same displacement along the outline's x and y
  bool active = true;  // not among `excluded`
  Family family = Family::Axis1;
};

// One of the two modes whose frequency gap makes the beat.
struct DoubletMember {
  std::string label;  // "axe 1" / "axe 2" for a straight vibrel
  double freq = 0;
  double tau = 0;
  double amp = 0;  // share of the strike; 0 when the mode is excluded
  Pair dir{};      // unit direction of the motion, outline coordinates
  std::optional<std::size_t> mode;  // finite-element mode index; none when straight
};

struct Model {
  // The centre line, or none when the form's sizes make no valid curve.
  std::optional<Curve> centre_line;
  // Per bending mode, mode 1 first: Euler-Bernoulli and Timoshenko-corrected
  // frequency of axis 1, then of axis 2.
  std::vector<std::array<double, 4>> beam_rows;
  std::vector<double> torsion_hz;
  std::vector<Pair> decay_times;   // [tau1, tau2] per beam row
  std::vector<Pair> loss_factors;  // [eta1, eta2] per beam row
  std::vector<FeModeInfo> fe_rows;  // empty until the finite-element solve
  std::vector<DoubletMember> doublet_members;
  // The section outline, or none when the sizes make no valid section. The
  // fields below it are set only when it is present.
  std::optional<Outline> section_outline;
  SectionProps section_props;
  Pair strike_dir{};  // (cos d, sin d), d = strike angle - theta1: along axes 1 and 2
  std::array<float, 3> view_centre{};  // 3-D view units of 0.04 per mm
};

}  // namespace vibrel
