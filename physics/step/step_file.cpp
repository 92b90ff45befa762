/*
 * Reads a file in three steps (parse, units, then length scopes), stops at the first failure, and
 * moves the parsed map into the returned context.
 */
#include "physics/step/step_file.hpp"

#include <utility>

#include "physics/step/parse_step.hpp"
#include "physics/step/step_units.hpp"

namespace vibrel {

Result<StepFile> read_step_file(std::string_view text) {
  auto data = parse_step(text);
  if (!data) return data.take_error();
  auto units = read_step_units(*data);
  if (!units) return units.take_error();
  LengthScopes scopes = read_length_scopes(*data, units->length_factor);
  return StepFile{StepContext{std::move(*data), units->length_factor, units->angle_factor}, std::move(scopes)};
}

}  // namespace vibrel
