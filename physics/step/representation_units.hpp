#pragma once
// The length unit of each part of a STEP file. Every representation (a
// solid, a set of curves) names the context whose units its geometry is
// written in; a file may hold several, in different units. Whatever is
// reached from a representation's items takes that context's length unit;
// anything else takes the file's first usable one.
#include <cstdint>
#include <unordered_map>

#include "physics/step/step_data.hpp"

namespace vibrel {

struct LengthScopes {
  double file_factor = 1.0;  // millimetres per file length unit
  // Filled only where some representation's unit differs from the file's,
  // so that a file in one unit costs nothing more.
  std::unordered_map<std::uint64_t, double, InstanceNumberHash> by_instance;

  // Millimetres per file length unit for instance n.
  double factor_of(std::uint64_t n) const {
    const auto found = by_instance.find(n);
    return found == by_instance.end() ? file_factor : found->second;
  }
};

// The scopes of a file whose first usable length unit is `file_factor`
// (millimetres per unit). A representation is a part whose name ends in
// REPRESENTATION with a name, a list of items and a context; the search
// stops at other representations, which have their own context. Where two
// representations reach one instance, the lower-numbered one wins.
LengthScopes read_length_scopes(const StepData& data, double file_factor);

}  // namespace vibrel
