#pragma once
// The wire curves of a STEP file (the members of its GEOMETRIC_CURVE_SETs
// and GEOMETRIC_SETs) as polylines in millimetres.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "physics/step/basic_curve.hpp"

namespace vibrel {

struct ImportedCurve {
  std::vector<Point3> points;  // millimetres; at least two, of positive length
  std::uint64_t id = 0;        // the set member's instance number
  // The curve's own tangents where its arcs and B-spline spans end or meet,
  // by increasing index; between them the polyline samples smooth pieces.
  // Empty for a curve that is its polyline.
  std::vector<VertexTangents> tangents{};
};

// Composite curves nest at most this deep below a set member.
inline constexpr unsigned kWireMaxNesting = 16;

inline constexpr std::size_t kImportMaxPoints = 10'000'000;
inline constexpr std::size_t kImportMaxResolutions = 200'000;

// What one import may spend. Composite curves that share their segments can
// ask for exponentially many resolutions, and trims for huge samplings;
// running out ends the whole import with the budget's text.
struct ImportBudget {
  std::size_t points = kImportMaxPoints;
  std::size_t resolutions = kImportMaxResolutions;
  std::optional<Failure> exhausted;
};

// The wire curves in member order (sets in ascending instance order, members
// in list order, each once), never empty; or the first error met when no
// curve could be read.
Result<std::vector<ImportedCurve>> import_wire_curves(std::string_view text);

// The polyline of curve instance n at composite depth `depth`: a LINE,
// CIRCLE, POLYLINE, B-spline, TRIMMED_CURVE of one of those, or
// COMPOSITE_CURVE of any of these. May be empty or a single point.
Result<std::vector<Point3>> resolve_curve(const StepContext& context, std::uint64_t n, unsigned depth,
                                          ImportBudget& budget);

// The curve parameter named by one trimming value: its PARAMETER_VALUE, or
// else the parameter of its point.
Result<double> read_trim(const StepContext& context, const BasicCurve& basis, const StepValue& value);

}  // namespace vibrel
