#pragma once
// Params as JSON. Written as an object of the 62 members in declaration order;
// read from such an object (any subset of members in any order, unknown
// members ignored, missing ones defaulted) or from an array giving the fields
// by position. Floats are written as their shortest round-trip text (32-bit
// fields as the shortest text of the 32-bit value); NaN and infinities as
// null, which is not read back.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "physics/model/params.hpp"

namespace vibrel {

// The record, or the text of the first failure.
struct DecodedParams {
  std::optional<Params> params;
  std::string error;  // set when params is empty
};

// The record as one JSON value, for embedding in a document; dumping the
// document with an indent of 2 gives the pretty layout, without indent the
// compact one.
nlohmann::ordered_json params_to_json(const Params& p);

// The compact text: no white space at all.
std::string params_compact_text(const Params& p);
// The pretty text: two spaces per level, one member or element per line.
std::string params_pretty_text(const Params& p);

// Decodes a parsed JSON value: a settings file's `params` member or a
// command's `params` argument. Stops at the first failure (in the byte order
// of the keys for an object); the only message of the record's own is
// "unknown fixation", every other one describes the JSON at fault.
DecodedParams params_from_value(const nlohmann::json& value);

}  // namespace vibrel
