#pragma once
// Params as JSON. Written as an object of the 62 members in declaration order;
// read from such an object (any subset of members in any order, unknown
// members ignored, missing ones defaulted) or from an array giving the fields
// by position. The texts write floats as their shortest round-trip decimal
// (32-bit fields as the shortest text of the 32-bit value); NaN and
// infinities as null, which is not read back.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/result.hpp"
#include "physics/model/params.hpp"

namespace vibrel {

class JsonWriter;

// Writes the record as the next value of `w`, in the writer's layout and at
// its depth (the `params` member of a settings file or of the report).
void write_params(JsonWriter& w, const Params& p);

// The record's text alone, in either layout.
std::string params_compact_text(const Params& p);
std::string params_pretty_text(const Params& p);

// The record as one JSON value, for replies built as JSON documents: the
// compact text parsed. Its values equal those of the texts, but the
// document's own writer chooses the digits; files are written with the texts,
// whose numbers are the shortest.
nlohmann::ordered_json params_to_json(const Params& p);

// Decodes a parsed JSON value: a settings file's `params` member or a
// command's `params` argument. The record, or the text of the first failure
// (in the byte order of the keys for an object); the only message of the
// record's own is "unknown fixation", every other one describes the JSON at
// fault.
Result<Params> params_from_value(const nlohmann::json& value);

}  // namespace vibrel
