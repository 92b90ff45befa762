#pragma once
// Typed reads of the STEP entity map: parts by type name, numbers, points in
// millimetres, unit directions and placements. Every error text names the
// instance it failed on ("#n : ...").
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/point3.hpp"
#include "base/result.hpp"
#include "physics/step/step_data.hpp"

namespace vibrel {

// The entity map of one file with its units, built once by an importer.
struct StepContext {
  StepData data;
  double length_factor = 1.0;  // millimetres per file length unit
  double angle_factor = 1.0;   // radians per file plane-angle unit
};

// An origin in millimetres with two orthonormal axes; z is x × y.
struct StepPlacement {
  Point3 origin{};
  Point3 x{1.0, 0.0, 0.0};
  Point3 y{0.0, 1.0, 0.0};
};

// Parameter i of a list, or null past its end.
inline const StepValue* param(const StepList& list, std::size_t i) { return i < list.size() ? &list[i] : nullptr; }
// Whether a parameter is present and a reference to an instance.
inline bool is_ref(const StepValue* v) { return v && v->is(StepValue::Kind::Ref); }
// Whether a parameter is present and the logical .F.
inline bool is_false(const StepValue* v) { return v && v->is(StepValue::Kind::Enum) && v->text() == "F"; }

// The parameters of the first part of instance n named `type` (upper case),
// or null when there is no such instance or part.
const StepList* find_part(const StepData& data, std::uint64_t n, std::string_view type);

// A Number, or the first parameter of a typed value such as
// LENGTH_MEASURE(25.4), at any depth; absent otherwise.
std::optional<double> numeric_value(const StepValue& value);

// The numeric values of a list, skipping elements without one.
std::vector<double> read_numbers(const StepList& list);

// Like read_numbers, each number truncated to an unsigned count
// (negative and NaN give 0; beyond 2^64 - 1 saturates).
std::vector<std::uint64_t> read_counts(const StepList& list);

// The coordinates of instance n of type `type` (2-D ones get z = 0).
Result<Point3> read_coordinates(const StepData& data, std::uint64_t n, std::string_view type);

// A CARTESIAN_POINT in millimetres.
Result<Point3> read_point(const StepContext& context, std::uint64_t n);

// A DIRECTION as a unit vector.
Result<Point3> read_direction(const StepContext& context, std::uint64_t n);

// The points of the references of a list, in order; other elements are skipped.
Result<std::vector<Point3>> read_points(const StepContext& context, const StepList& list);

// An AXIS2_PLACEMENT_3D, or else an AXIS2_PLACEMENT_2D in the plane z = 0.
Result<StepPlacement> read_placement(const StepContext& context, std::uint64_t n);

}  // namespace vibrel
