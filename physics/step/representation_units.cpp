/*
 * Maps each instance reached from a representation's items to that representation's length factor,
 * so that LengthScopes::factor_of can answer per instance. It first gathers every representation
 * whose context yields a length factor. If none differs from the file factor, the map stays empty.
 * Otherwise representations are walked in ascending number, each claiming by depth-first search
 * the instances its items reference.
 */
#include "physics/step/representation_units.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "physics/step/entity_access.hpp"
#include "physics/step/step_units.hpp"

namespace vibrel {
namespace {

// The items and context of a representation instance, or null.
const StepList* representation_params(const StepEntity& entity) {
  for (const StepPart& part : entity) {
    if (!part.name.ends_with("REPRESENTATION")) continue;
    const StepList& p = part.params;
    // p[1] must be the items list and p[2] the context reference, so callers index both without
    // further checks.
    if (p.size() >= 3 && p[1].is(StepValue::Kind::List) && p[2].is(StepValue::Kind::Ref)) return &p;
  }
  return nullptr;
}

// Pushes every reference within a value, at any depth of lists.
void push_references(const StepValue& value, std::vector<std::uint64_t>& out) {
  if (value.is(StepValue::Kind::Ref)) {
    out.push_back(value.ref());
  } else {
    for (const StepValue& item : value.items()) push_references(item, out);
  }
}

}  // namespace

LengthScopes read_length_scopes(const StepData& data, double file_factor) {
  LengthScopes scopes{file_factor, {}};
  struct Scope {
    std::uint64_t representation;
    double factor;
  };
  std::vector<Scope> own;
  bool differs = false;
  for (const StepInstance& instance : data.instances()) {
    const StepList* params = representation_params(instance.parts);
    if (!params) continue;
    const std::optional<double> factor = context_units(data, (*params)[2].ref()).length_factor;
    if (!factor) continue;
    own.push_back({instance.number, *factor});
    differs = differs || *factor != file_factor;
  }
  if (!differs) return scopes;
  // Ascending order makes lower-numbered representations claim shared instances first; emplace
  // below never overwrites a claim.
  std::sort(own.begin(), own.end(), [](const Scope& a, const Scope& b) { return a.representation < b.representation; });

  std::vector<std::uint64_t> pending;
  for (const Scope& scope : own) {
    push_references((*representation_params(*data.find(scope.representation)))[1], pending);
    while (!pending.empty()) {
      const std::uint64_t n = pending.back();
      pending.pop_back();
      const StepEntity* entity = data.find(n);
      // Stops at missing instances, at nested representations (they carry their own scope) and at
      // instances already claimed, which also ends cycles.
      if (!entity || representation_params(*entity) || !scopes.by_instance.emplace(n, scope.factor).second) continue;
      for (const StepPart& part : *entity) {
        for (const StepValue& value : part.params) push_references(value, pending);
      }
    }
  }
  return scopes;
}

}  // namespace vibrel
