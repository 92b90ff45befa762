#include "physics/step/wire_curves.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/angle.hpp"
#include "physics/step/instance_error.hpp"
#include "physics/step/polyline.hpp"
#include "physics/step/step_file.hpp"

namespace vibrel {
namespace {

constexpr double kSegmentJoinMm = 0.02;

Failure trim_error() { return Failure{"limite de courbe illisible"}; }

// Spends points on a sampling, or records that the import has run out.
Result<void> spend_points(ImportBudget& budget, std::size_t count) {
  if (count > budget.points) {
    budget.exhausted = Failure{std::string("trop de points à échantillonner dans ce fichier (plus de ")
                                   .append(std::to_string(kImportMaxPoints))
                                   .append(")")};
    return *budget.exhausted;
  }
  budget.points -= count;
  return {};
}

// A sampling of a basic curve from t0 to t1, and how its points are spaced.
struct Sampling {
  const BasicCurve* curve = nullptr;
  double t0 = 0.0;
  double t1 = 0.0;
  SampleSpacing spacing;
};

// What one import has read, by instance number. Composites can name a curve
// over and over; a big curve is read, and a trim searched for, only once.
struct WireReading {
  const StepContext& context;
  ImportBudget& budget;
  std::unordered_map<std::uint64_t, Result<BasicCurve>, InstanceNumberHash> curves{};
  // The sampling of each trimmed or basic curve, over its trims or its range.
  std::unordered_map<std::uint64_t, Result<Sampling>, InstanceNumberHash> samplings{};
};

const Result<BasicCurve>& basic_curve(WireReading& r, std::uint64_t n) {
  auto found = r.curves.find(n);
  if (found == r.curves.end()) found = r.curves.emplace(n, read_basic_curve(r.context, n)).first;
  return found->second;
}

Result<Sampling> sampling_of(const ImportBudget& budget, const BasicCurve& curve, double t0, double t1) {
  return Sampling{&curve, t0, t1, sample_spacing(curve, t0, t1, budget.points)};
}

Result<Sampling> trimmed_sampling(WireReading& r, std::uint64_t n, const StepList& params) {
  if (!is_ref(param(params, 1))) return instance_error(n, "courbe de base absente");
  const Result<BasicCurve>& basis = basic_curve(r, params[1].ref());
  if (!basis) return Failure{basis.error()};
  if (params.size() < 3) return trim_error();
  auto t1 = read_trim(r.context, *basis, params[2]);
  if (!t1) return t1.take_error();
  if (params.size() < 4) return trim_error();
  auto t2 = read_trim(r.context, *basis, params[3]);
  if (!t2) return t2.take_error();
  const bool sense = !is_false(param(params, 4));
  if (const auto* circle = std::get_if<StepCircle>(&*basis)) {
    const double period = kTwoPi / circle->angle_factor;
    if (sense && *t1 >= *t2) *t2 += period;
    if (!sense && *t2 >= *t1) *t2 -= period;
    // An arc of more than one turn would only repeat itself, and a hostile
    // trim could ask for any number of turns.
    if (std::fabs(*t2 - *t1) * circle->angle_factor > kTwoPi * (1.0 + 1e-9)) {
      return instance_error(n, "arc de cercle de plus d'un tour");
    }
  }
  return sampling_of(r.budget, *basis, *t1, *t2);
}

// The sampling of trimmed or basic curve n.
const Result<Sampling>& leaf_sampling(WireReading& r, std::uint64_t n, std::string_view kind) {
  auto found = r.samplings.find(n);
  if (found != r.samplings.end()) return found->second;
  if (kind == "TRIMMED_CURVE") {
    return r.samplings.emplace(n, trimmed_sampling(r, n, *find_part(r.context.data, n, "TRIMMED_CURVE"))).first->second;
  }
  const Result<BasicCurve>& curve = basic_curve(r, n);
  if (!curve) return r.samplings.emplace(n, Failure{curve.error()}).first->second;
  const ParameterRange range = curve_range(*curve);
  return r.samplings.emplace(n, sampling_of(r.budget, *curve, range.lo, range.hi)).first->second;
}

// A wire curve is planned before any of its points is written: the
// samplings of its basic curves in order, and the composite segments around
// them. Its polyline is then allocated once, at its final size, and every
// point is written in place.
struct CurvePlan {
  // Sample writes the next sampling. A segment's points are turned round
  // (CloseReversedSegment) and joined to those before it in its composite
  // when it closes.
  enum class Step : std::uint8_t {
    OpenComposite,
    OpenSegment,
    Sample,
    CloseSegment,
    CloseReversedSegment,
    CloseComposite
  };
  std::vector<const Sampling*> samplings;  // kept by the reading
  std::vector<Step> steps;
  std::size_t points = 0;  // the sum of the sampling counts
};

Result<void> plan_curve(WireReading& r, std::uint64_t n, unsigned depth, CurvePlan& plan);

Result<void> plan_composite(WireReading& r, const StepList& params, unsigned depth, CurvePlan& plan) {
  plan.steps.push_back(CurvePlan::Step::OpenComposite);
  const StepValue* segments = param(params, 1);
  if (segments && segments->is(StepValue::Kind::List)) {
    for (const StepValue& s : segments->items()) {
      if (!s.is(StepValue::Kind::Ref)) continue;
      const StepList* segment = find_part(r.context.data, s.ref(), "COMPOSITE_CURVE_SEGMENT");
      if (!segment) return instance_error(s.ref(), "segment attendu");
      if (!is_ref(param(*segment, 2))) return instance_error(s.ref(), "courbe absente");
      plan.steps.push_back(CurvePlan::Step::OpenSegment);
      if (auto planned = plan_curve(r, (*segment)[2].ref(), depth + 1, plan); !planned) return planned;
      plan.steps.push_back(is_false(param(*segment, 1)) ? CurvePlan::Step::CloseReversedSegment
                                                         : CurvePlan::Step::CloseSegment);
    }
  }
  plan.steps.push_back(CurvePlan::Step::CloseComposite);
  return {};
}

Result<void> plan_curve(WireReading& r, std::uint64_t n, unsigned depth, CurvePlan& plan) {
  if (r.budget.resolutions == 0) {
    r.budget.exhausted = Failure{std::string("trop de courbes à lire dans ce fichier (plus de ")
                                     .append(std::to_string(kImportMaxResolutions))
                                     .append(")")};
    return *r.budget.exhausted;
  }
  --r.budget.resolutions;
  if (depth > kWireMaxNesting) return instance_error(n, "courbes imbriquées trop profondément");
  const auto kind = curve_kind(r.context.data, n);
  if (!kind) return instance_error(n, "instance absente");
  if (*kind == "COMPOSITE_CURVE") {
    return plan_composite(r, *find_part(r.context.data, n, "COMPOSITE_CURVE"), depth, plan);
  }
  const Result<Sampling>& sampling = leaf_sampling(r, n, *kind);
  if (!sampling) return Failure{sampling.error()};
  if (auto spent = spend_points(r.budget, sampling->spacing.count); !spent) return spent;
  plan.samplings.push_back(&*sampling);
  plan.steps.push_back(CurvePlan::Step::Sample);
  plan.points += sampling->spacing.count;
  return {};
}

// Leaves out the first point of a segment, which lies on the last point
// before it: the point kept there takes over the segment's tangent.
void drop_joined_point(std::vector<Point3>& points, std::vector<VertexTangents>& known, std::size_t dropped) {
  points.erase(points.begin() + static_cast<std::ptrdiff_t>(dropped));
  auto at = std::lower_bound(known.begin(), known.end(), dropped,
                             [](const VertexTangents& t, std::size_t i) { return t.index < i; });
  if (at != known.end() && at->index == dropped) {
    if (at != known.begin() && (at - 1)->index == dropped - 1) {
      (at - 1)->after = at->after;
      at = known.erase(at);
    } else {
      at->index = dropped - 1;
      at->before = {};
      ++at;
    }
  }
  for (; at != known.end(); ++at) --at->index;
}

ImportedCurve build_curve(const CurvePlan& plan, std::uint64_t id) {
  ImportedCurve curve{{}, id, {}};
  std::vector<Point3>& points = curve.points;
  points.reserve(plan.points);
  std::vector<std::size_t> begun;  // where each open composite and segment began, innermost last
  std::size_t next = 0;
  for (const CurvePlan::Step step : plan.steps) {
    switch (step) {
      case CurvePlan::Step::OpenComposite:
      case CurvePlan::Step::OpenSegment:
        begun.push_back(points.size());
        break;
      case CurvePlan::Step::Sample: {
        const Sampling& s = *plan.samplings[next++];
        sample_curve(*s.curve, s.t0, s.t1, s.spacing, points, curve.tangents);
        break;
      }
      case CurvePlan::Step::CloseSegment:
      case CurvePlan::Step::CloseReversedSegment: {
        const std::size_t segment = begun.back();
        begun.pop_back();
        if (step == CurvePlan::Step::CloseReversedSegment) reverse_tail(points, curve.tangents, segment);
        // Segments that meet keep one point at the junction, the one that
        // came first; a gap stays as a step.
        if (segment > begun.back() && segment < points.size() &&
            vec3::distance(points[segment - 1], points[segment]) < kSegmentJoinMm) {
          drop_joined_point(points, curve.tangents, segment);
        }
        break;
      }
      case CurvePlan::Step::CloseComposite:
        begun.pop_back();
        break;
    }
  }
  return curve;
}

}  // namespace

Result<double> read_trim(const StepContext& context, const BasicCurve& basis, const StepValue& value) {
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

Result<std::vector<Point3>> resolve_curve(const StepContext& context, std::uint64_t n, unsigned depth,
                                          ImportBudget& budget) {
  WireReading reading{context, budget};
  CurvePlan plan;
  if (auto planned = plan_curve(reading, n, depth, plan); !planned) return planned.take_error();
  return build_curve(plan, n).points;
}

Result<std::vector<ImportedCurve>> import_wire_curves(std::string_view text) {
  auto file = read_step_file(text);
  if (!file) return file.take_error();
  StepContext& context = file->context;
  const LengthScopes& scopes = file->scopes;

  std::vector<std::uint64_t> sets;
  for (const StepInstance& instance : context.data.instances()) {
    const bool is_set = std::any_of(instance.parts.begin(), instance.parts.end(), [](const StepPart& part) {
      return part.name == "GEOMETRIC_CURVE_SET" || part.name == "GEOMETRIC_SET";
    });
    if (is_set) sets.push_back(instance.number);
  }
  std::sort(sets.begin(), sets.end());
  struct Member {
    std::uint64_t curve;
    double length_factor;  // that of its set's representation
  };
  std::vector<Member> members;
  std::unordered_set<std::uint64_t, InstanceNumberHash> taken;
  for (std::uint64_t set : sets) {
    for (const char* kind : {"GEOMETRIC_CURVE_SET", "GEOMETRIC_SET"}) {
      const StepList* params = find_part(context.data, set, kind);
      if (!params || params->size() < 2 || !(*params)[1].is(StepValue::Kind::List)) continue;
      for (const StepValue& member : (*params)[1].items()) {
        if (member.is(StepValue::Kind::Ref) && taken.insert(member.ref()).second) {
          members.push_back({member.ref(), scopes.factor_of(set)});
        }
      }
    }
  }

  ImportBudget budget;
  // What a reading keeps is in the unit it was read in: a set in another
  // unit starts a new one.
  std::optional<WireReading> reading;
  std::vector<ImportedCurve> curves;
  std::optional<Failure> first_error;
  for (const auto& [m, length_factor] : members) {
    if (!reading || length_factor != context.length_factor) {
      context.length_factor = length_factor;
      reading.emplace(WireReading{context, budget});
    }
    CurvePlan plan;
    auto planned = plan_curve(*reading, m, 0, plan);
    if (budget.exhausted) return *budget.exhausted;
    if (!planned) {
      if (!first_error) first_error = planned.take_error();
      continue;
    }
    ImportedCurve curve = build_curve(plan, m);
    const double length = polyline_length(curve.points);
    if (curve.points.size() >= 2 && std::isfinite(length) && length > 0.0) curves.push_back(std::move(curve));
  }
  if (!curves.empty()) return curves;
  if (first_error) return *first_error;
  return Failure{"aucune courbe filaire dans ce fichier"};
}

}  // namespace vibrel
