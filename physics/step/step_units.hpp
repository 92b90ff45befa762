#pragma once
// The length and plane-angle units of a STEP file, as factors to
// millimetres and radians.
#include <cstdint>
#include <optional>

#include "base/result.hpp"
#include "physics/step/step_data.hpp"

namespace vibrel {

struct StepUnits {
  double length_factor = 1.0;  // millimetres per file length unit
  double angle_factor = 1.0;   // radians per file plane-angle unit
};

// What one GLOBAL_UNIT_ASSIGNED_CONTEXT assigns: the factors of its first
// evaluable length and angle units, and the first of each kind that could
// not be evaluated. All absent for an instance that is no such context.
struct ContextUnits {
  std::optional<double> length_factor;  // millimetres per unit
  std::optional<double> angle_factor;   // radians per unit
  std::optional<std::uint64_t> bad_length;
  std::optional<std::uint64_t> bad_angle;
};
ContextUnits context_units(const StepData& data, std::uint64_t context);

// The factors of the first evaluable length and angle units named by the
// file's GLOBAL_UNIT_ASSIGNED_CONTEXTs, in ascending instance order. A
// factor the file does not define is 1. A unit the file names that cannot
// be evaluated, or whose factor is not positive and finite, is an error
// unless an evaluable unit of its kind follows: guessing millimetres or
// radians would scale the whole geometry silently.
Result<StepUnits> read_step_units(const StepData& data);

// The SI factor of unit n (metres or radians per unit), following at most
// four conversion-based units down to an SI unit; absent when the chain
// breaks, runs longer, or gives a factor that is not positive and finite.
std::optional<double> unit_factor(const StepData& data, std::uint64_t n, unsigned depth);

}  // namespace vibrel
