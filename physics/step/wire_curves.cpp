#include "physics/step/wire_curves.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "physics/step/parse_step.hpp"
#include "physics/step/polyline.hpp"
#include "physics/step/step_units.hpp"

namespace vibrel {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSegmentJoinMm = 0.02;

const StepValue* param(const StepList& list, std::size_t i) { return i < list.size() ? &list[i] : nullptr; }
bool is_ref(const StepValue* v) { return v && v->is(StepValue::Kind::Ref); }
bool is_false(const StepValue* v) { return v && v->is(StepValue::Kind::Enum) && v->text() == "F"; }

StepError trim_error() { return StepError{"limite de courbe illisible"}; }

// Spends points on a sampling, or records that the import has run out.
std::optional<StepError> spend_points(ImportBudget& budget, std::size_t count) {
  if (count > budget.points) {
    budget.exhausted = StepError{std::string("trop de points à échantillonner dans ce fichier (plus de ")
                                      .append(std::to_string(kImportMaxPoints))
                                      .append(")")};
    return budget.exhausted;
  }
  budget.points -= count;
  return std::nullopt;
}

StepResult<std::vector<Point3>> sample_within_budget(const BasicCurve& curve, double t0, double t1,
                                                     ImportBudget& budget) {
  if (auto error = spend_points(budget, sample_count(curve, t0, t1))) return *std::move(error);
  return sample_curve(curve, t0, t1);
}

StepResult<std::vector<Point3>> resolve_composite(const StepContext& ctx, const StepList& params, unsigned depth,
                                                  ImportBudget& budget) {
  std::vector<Point3> points;
  const StepValue* segments = param(params, 1);
  if (!segments || !segments->is(StepValue::Kind::List)) return points;
  for (const StepValue& s : segments->items()) {
    if (!s.is(StepValue::Kind::Ref)) continue;
    const StepList* segment = find_part(ctx.data, s.ref(), "COMPOSITE_CURVE_SEGMENT");
    if (!segment) return instance_error(s.ref(), "segment attendu");
    if (!is_ref(param(*segment, 2))) return instance_error(s.ref(), "courbe absente");
    auto part = resolve_curve(ctx, (*segment)[2].ref(), depth + 1, budget);
    if (!part) return part;
    if (is_false(param(*segment, 1))) std::reverse(part->begin(), part->end());
    auto from = part->begin();
    // Segments that meet keep one point at the junction; a gap stays as a step.
    if (!points.empty() && !part->empty() && vec3::distance(points.back(), part->front()) < kSegmentJoinMm) ++from;
    points.insert(points.end(), from, part->end());
  }
  return points;
}

StepResult<std::vector<Point3>> resolve_trimmed(const StepContext& ctx, std::uint64_t n, const StepList& params,
                                                ImportBudget& budget) {
  if (!is_ref(param(params, 1))) return instance_error(n, "courbe de base absente");
  auto basis = read_basic_curve(ctx, params[1].ref());
  if (!basis) return basis.take_error();
  if (params.size() < 3) return trim_error();
  auto t1 = read_trim(ctx, *basis, params[2]);
  if (!t1) return t1.take_error();
  if (params.size() < 4) return trim_error();
  auto t2 = read_trim(ctx, *basis, params[3]);
  if (!t2) return t2.take_error();
  const bool sense = !is_false(param(params, 4));
  if (const auto* circle = std::get_if<StepCircle>(&*basis)) {
    const double period = 2.0 * kPi / circle->angle_factor;
    if (sense && *t1 >= *t2) *t2 += period;
    if (!sense && *t2 >= *t1) *t2 -= period;
    // An arc of more than one turn would only repeat itself, and a hostile
    // trim could ask for any number of turns.
    if (std::fabs(*t2 - *t1) * circle->angle_factor > 2.0 * kPi * (1.0 + 1e-9)) {
      return instance_error(n, "arc de cercle de plus d'un tour");
    }
  }
  return sample_within_budget(*basis, *t1, *t2, budget);
}

}  // namespace

StepResult<double> read_trim(const StepContext& context, const BasicCurve& basis, const StepValue& value) {
  if (!value.is(StepValue::Kind::List)) return trim_error();
  for (const StepValue& select : value.items()) {
    if (!select.is(StepValue::Kind::Typed) || select.text() != "PARAMETER_VALUE" || select.items().empty()) continue;
    const auto t = numeric_value(select.items().front());
    if (!t) continue;
    if (!std::isfinite(*t)) return trim_error();
    return *t;
  }
  for (const StepValue& select : value.items()) {
    if (!select.is(StepValue::Kind::Ref)) continue;
    auto q = read_coordinates(context.data, select.ref(), "CARTESIAN_POINT");
    if (!q) return q.take_error();
    return trim_parameter(basis, vec3::scale(*q, context.length_factor));
  }
  return trim_error();
}

StepResult<std::vector<Point3>> resolve_curve(const StepContext& context, std::uint64_t n, unsigned depth,
                                              ImportBudget& budget) {
  if (budget.resolutions == 0) {
    budget.exhausted = StepError{std::string("trop de courbes à lire dans ce fichier (plus de ")
                                      .append(std::to_string(kImportMaxResolutions))
                                      .append(")")};
    return *budget.exhausted;
  }
  --budget.resolutions;
  if (depth > kWireMaxNesting) return instance_error(n, "courbes imbriquées trop profondément");
  const auto kind = curve_kind(context.data, n);
  if (!kind) return instance_error(n, "instance absente");
  if (*kind == "COMPOSITE_CURVE") {
    return resolve_composite(context, *find_part(context.data, n, "COMPOSITE_CURVE"), depth, budget);
  }
  if (*kind == "TRIMMED_CURVE") {
    return resolve_trimmed(context, n, *find_part(context.data, n, "TRIMMED_CURVE"), budget);
  }
  auto curve = read_basic_curve(context, n);
  if (!curve) return curve.take_error();
  const ParameterRange range = curve_range(*curve);
  return sample_within_budget(*curve, range.lo, range.hi, budget);
}

StepResult<std::vector<ImportedCurve>> import_wire_curves(std::string_view text) {
  auto data = parse_step(text);
  if (!data) return data.take_error();
  const auto units = read_step_units(*data);
  if (!units) return StepError{units.error()};
  const StepContext context{std::move(*data), units->length_factor, units->angle_factor};

  std::vector<std::uint64_t> sets;
  for (const StepInstance& instance : context.data.instances()) {
    const bool is_set = std::any_of(instance.parts.begin(), instance.parts.end(), [](const StepPart& part) {
      return part.name == "GEOMETRIC_CURVE_SET" || part.name == "GEOMETRIC_SET";
    });
    if (is_set) sets.push_back(instance.number);
  }
  std::sort(sets.begin(), sets.end());
  std::vector<std::uint64_t> members;
  std::unordered_set<std::uint64_t, InstanceNumberHash> taken;
  for (std::uint64_t set : sets) {
    for (const char* kind : {"GEOMETRIC_CURVE_SET", "GEOMETRIC_SET"}) {
      const StepList* params = find_part(context.data, set, kind);
      if (!params || params->size() < 2 || !(*params)[1].is(StepValue::Kind::List)) continue;
      for (const StepValue& member : (*params)[1].items()) {
        if (member.is(StepValue::Kind::Ref) && taken.insert(member.ref()).second) members.push_back(member.ref());
      }
    }
  }

  ImportBudget budget;
  std::vector<ImportedCurve> curves;
  std::optional<StepError> first_error;
  for (std::uint64_t m : members) {
    auto points = resolve_curve(context, m, 0, budget);
    if (budget.exhausted) return *budget.exhausted;
    if (!points) {
      if (!first_error) first_error = points.take_error();
      continue;
    }
    const double length = polyline_length(*points);
    if (points->size() >= 2 && std::isfinite(length) && length > 0.0) {
      curves.push_back(ImportedCurve{std::move(*points), m});
    }
  }
  if (!curves.empty()) return curves;
  if (first_error) return *first_error;
  return StepError{"aucune courbe filaire dans ce fichier"};
}

}  // namespace vibrel
