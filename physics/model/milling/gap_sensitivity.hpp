#pragma once
// Where along the wire a cut would close the doublet's gap best, estimated to
// first order from the uncut wire's modes instead of a solve per position:
// a trial cut is put at every element's middle and the mode sensitivity of
// both doublet members gives the change of their signed gap.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "physics/fem/fe_model.hpp"
#include "physics/fem/fe_solution.hpp"
#include "physics/model/params.hpp"
#include "physics/section/outline.hpp"
#include "physics/section/polygon_props.hpp"

namespace vibrel {

// What the scan reads; built once by the milling plan, which owns everything
// referred to here and keeps it alive during the scan.
struct GapScanContext {
  std::size_t element_count = 0;  // fe_elements
  double element_mm = 0;          // element length along the centre line
  double cutter_radius_mm = 0;
  double length_mm = 0;  // developed length of the centre line
  // The user's record without cut depth and with the plan's cutting angle;
  // its cutter diameter and section angle apply to every trial cut.
  const Params& base;
  const Outline& outline;  // section outline, mm
  const SectionProps& props;
  ElementSection uncut;
  const FeModel& model;  // the uncut wire, without element sections
  const FeSolution& solution;
  std::size_t in_plane = 0;      // index of the doublet's "plan xy" mode
  std::size_t out_of_plane = 0;  // index of its "selon z" mode
  double gap0_hz = 0;  // signed: in-plane minus out-of-plane frequency, uncut
};

// A trial cut's position (mm from the heel) and estimated change of the
// signed gap (Hz).
struct SensitivitySample {
  double pos_mm = 0;
  double delta_gap_hz = 0;
};

// The trial cut of the given pass length and depth centred on element a, or
// none when the cutter would run past either end of the wire, the depth is
// not positive or the wire is straight.
std::optional<SensitivitySample> gap_sensitivity(const GapScanContext& ctx, double length_mm,
                                                 double depth_mm, std::size_t a);

// The present samples of every element, heel first.
std::vector<SensitivitySample> scan_gap_sensitivity(const GapScanContext& ctx, double length_mm,
                                                    double depth_mm);

// Positions whose trial cut narrows the gap, the one that narrows it most
// first; equal estimates keep their order along the wire.
std::vector<double> candidate_positions(const GapScanContext& ctx, double length_mm,
                                        double depth_mm);

}  // namespace vibrel
