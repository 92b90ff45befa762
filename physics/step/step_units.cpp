/*
 * Evaluates the length and angle units named by a file's GLOBAL_UNIT_ASSIGNED_CONTEXT instances.
 * chain_factor follows a unit through conversion-based measures down to an SI_UNIT and multiplies
 * the factors on the way. unit_factor keeps only finite positive results. context_units takes the
 * first usable length and angle units of one context, and read_step_units scans contexts in
 * instance-number order, keeping the first factor found for each.
 */
#include "physics/step/step_units.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "physics/step/entity_access.hpp"
#include "physics/step/instance_error.hpp"

namespace vibrel {
namespace {

// A name not in the table gives nullopt, which the caller treats as no prefix.
std::optional<double> si_prefix(std::string_view name) {
  static constexpr struct {
    std::string_view name;
    double factor;
  } prefixes[] = {
      {"EXA", 1e18},  {"PETA", 1e15}, {"TERA", 1e12},  {"GIGA", 1e9},   {"MEGA", 1e6},   {"KILO", 1e3},
      {"HECTO", 1e2}, {"DECA", 1e1},  {"DECI", 1e-1},  {"CENTI", 1e-2}, {"MILLI", 1e-3}, {"MICRO", 1e-6},
      {"NANO", 1e-9}, {"PICO", 1e-12}, {"FEMTO", 1e-15}, {"ATTO", 1e-18},
  };
  for (const auto& p : prefixes) {
    if (p.name == name) return p.factor;
  }
  return std::nullopt;
}

std::optional<double> chain_factor(const StepData& data, std::uint64_t n, unsigned depth) {
  // The depth limit stops chains that loop, such as a unit whose measure refers back to itself.
  if (depth > 4 || !data.contains(n)) return std::nullopt;
  if (const StepList* si = find_part(data, n, "SI_UNIT")) {
    if (!si->empty() && si->front().is(StepValue::Kind::Enum)) {
      if (const auto factor = si_prefix(si->front().text())) return factor;
    }
    // A '$' prefix or an unknown name gives the bare SI unit, factor 1.
    return 1.0;
  }
  const StepList* conversion = find_part(data, n, "CONVERSION_BASED_UNIT");
  if (!conversion || conversion->size() < 2 || !(*conversion)[1].is(StepValue::Kind::Ref)) {
    return std::nullopt;
  }
  // For an inch, #m=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#mm) with #mm an SI_UNIT of
  // .MILLI. gives 25.4 × 1e-3 = 0.0254.
  const StepEntity* measure = data.find((*conversion)[1].ref());
  if (!measure || measure->empty()) return std::nullopt;
  const StepList& m = measure->front().params;
  if (m.size() < 2) return std::nullopt;
  const auto value = numeric_value(m[0]);
  if (!value || !m[1].is(StepValue::Kind::Ref)) return std::nullopt;
  const auto base = chain_factor(data, m[1].ref(), depth + 1);
  if (!base) return std::nullopt;
  return *value * *base;
}

}  // namespace

std::optional<double> unit_factor(const StepData& data, std::uint64_t n, unsigned depth) {
  const auto factor = chain_factor(data, n, depth);
  // !(*factor > 0.0) also rejects NaN.
  if (!factor || !std::isfinite(*factor) || !(*factor > 0.0)) return std::nullopt;
  return factor;
}

ContextUnits context_units(const StepData& data, std::uint64_t context) {
  ContextUnits units;
  const StepList* params = find_part(data, context, "GLOBAL_UNIT_ASSIGNED_CONTEXT");
  if (!params || params->empty() || !params->front().is(StepValue::Kind::List)) return units;
  for (const StepValue& unit : params->front().items()) {
    if (!unit.is(StepValue::Kind::Ref) || !data.contains(unit.ref())) continue;
    if (find_part(data, unit.ref(), "LENGTH_UNIT") && !units.length_factor) {
      const auto f = unit_factor(data, unit.ref(), 0);
      // Finiteness is checked after scaling, because a factor near the largest double overflows
      // when multiplied by 1000.
      if (f && std::isfinite(*f * 1000.0)) {
        units.length_factor = *f * 1000.0;  // metres to millimetres
      } else if (!units.bad_length) {
        units.bad_length = unit.ref();
      }
    } else if (find_part(data, unit.ref(), "PLANE_ANGLE_UNIT") && !units.angle_factor) {
      if (const auto f = unit_factor(data, unit.ref(), 0)) {
        units.angle_factor = *f;
      } else if (!units.bad_angle) {
        units.bad_angle = unit.ref();
      }
    }
  }
  return units;
}

Result<StepUnits> read_step_units(const StepData& data) {
  std::vector<std::uint64_t> contexts;
  for (const StepInstance& instance : data.instances()) {
    if (find_part(data, instance.number, "GLOBAL_UNIT_ASSIGNED_CONTEXT")) contexts.push_back(instance.number);
  }
  // instances() has no order, so sorting makes the lowest-numbered context win.
  std::sort(contexts.begin(), contexts.end());

  std::optional<double> length, angle;
  std::optional<std::uint64_t> bad_length, bad_angle;  // the first unit that could not be evaluated
  for (std::uint64_t context : contexts) {
    const ContextUnits units = context_units(data, context);
    if (!length) length = units.length_factor;
    if (!angle) angle = units.angle_factor;
    if (!bad_length) bad_length = units.bad_length;
    if (!bad_angle) bad_angle = units.bad_angle;
    // Scanning stops once both factors are known; later contexts are not examined.
    if (length && angle) break;
  }
  // A bad unit fails the file only when no context supplied a usable factor of that kind.
  if (!length && bad_length) {
    return instance_error(*bad_length, "unité de longueur illisible");
  }
  if (!angle && bad_angle) {
    return instance_error(*bad_angle, "unité d'angle illisible");
  }
  // With no unit given, lengths are taken as millimetres and angles as radians.
  return StepUnits{length.value_or(1.0), angle.value_or(1.0)};
}

}  // namespace vibrel
