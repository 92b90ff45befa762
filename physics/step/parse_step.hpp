#pragma once
// The reader of ISO 10303-21 exchange files: the text of a file becomes its
// entity map. The header and its schema are not read; every instance of
// every DATA section is kept, whatever its type.
#include <string_view>

#include "base/result.hpp"
#include "physics/step/step_data.hpp"

namespace vibrel {

// Reads the whole text of a file (UTF-8, read as bytes). Fails with a French
// text; syntax errors end with "à l'octet N", N counting from the first byte
// after the ';' that closes the DATA section's header.
Result<StepData> parse_step(std::string_view text);

}  // namespace vibrel
