#pragma once
// Params as JSON. Written as an object of the 62 members in declaration order;
// read from such an object (any subset of members in any order, unknown
// members ignored, missing ones defaulted) or from an array giving the fields
// by position. The texts write floats as their shortest round-trip decimal
// (32-bit fields as the shortest text of the 32-bit value); NaN and
// infinities as null, which is not read back.
#include <string>

#include <nlohmann/json.hpp>

#include "physics/model/params.hpp"
#include "physics/model/result.hpp"

namespace vibrel {

enum class JsonLayout {
  Compact,  // no white space at all
  Pretty,   // two spaces per level, one member or element per line, "key": value
};

// Appends the record's text to `out`. `level` is the depth at which the record
// sits in the document being written (1 for the `params` member of a settings
// file), so that its members are indented one level deeper.
void append_params_json(std::string& out, const Params& p, JsonLayout layout, int level = 0);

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
