#pragma once
// How a refusal names a JSON value that it could not take, in the words of
// the argument decoders: "integer `-1`", "floating point `1.5`",
// "string \"abc\"", "sequence", "map". A container is named by its kind
// alone and a text is quoted only in part, so that a refusal stays short and
// flat whatever it was sent.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace vibrel {

std::string json_value_text(const nlohmann::json& value);

// The start of `text`: at most 32 characters, cut between two characters,
// with "…" in place of the rest.
std::string text_excerpt(std::string_view text);

}  // namespace vibrel
