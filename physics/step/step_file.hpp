#pragma once
// What every importer starts from: the entity map of a file's text with its
// units, and the length unit of each representation's geometry.
#include <string_view>

#include "base/result.hpp"
#include "physics/step/entity_access.hpp"
#include "physics/step/representation_units.hpp"

namespace vibrel {

struct StepFile {
  // Its length factor is the file's first usable one; an importer that reads
  // geometry of several representations sets it from `scopes` per entity.
  StepContext context;
  LengthScopes scopes;
};

// Fails with the reader's or the units' error text.
Result<StepFile> read_step_file(std::string_view text);

}  // namespace vibrel
