/*
 * Converts Params to and from JSON through the single field list in params_fields.hpp. Writing
 * hands each field to the put overload for its type. Reading hands each field of a parsed
 * nlohmann::json value to the matching read overload, which returns an empty Result or a message.
 * A record is either an object keyed by field name or an array in declaration order. at_key
 * appends the failing key, so a nested failure ends like "… at `e` at `custom`".
 */
#include "physics/model/params_json.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/float32.hpp"
#include "base/json_number.hpp"
#include "base/json_value_text.hpp"
#include "base/json_writer.hpp"
#include "physics/model/params_fields.hpp"

namespace vibrel {

namespace {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;
// Reading one value into a field: done, or the message of the failure.
using Read = Result<void>;

// The seven material constants in the declaration order of Fields; the array form of Fields reads
// its elements in this order.
template <class PT, class Visit>
void for_each_fields_member(PT& f, Visit&& visit) {
  visit("e", f.e);
  visit("rho", f.rho);
  visit("nu", f.nu);
  visit("alpha", f.alpha);
  visit("c", f.c);
  visit("k", f.k);
  visit("eta", f.eta);
}

// ---- Writing ----

// Numbers in the shorter of plain and exponent notation, so that a settings
// file shows 2e+11 for a modulus and 7850 for a density.
void put(JsonWriter& w, double v) {
  if (v == 0 && std::signbit(v)) {
    w.raw("-0.0");  // "-0" would read back as the integer 0
  } else {
    w.number(v, NumberNotation::Shorter);
  }
}
void put(JsonWriter& w, float v) {
  if (v == 0 && std::signbit(v)) {
    w.raw("-0.0");
  } else {
    w.number_f32(v, NumberNotation::Shorter);
  }
}
void put(JsonWriter& w, std::uint64_t v) { w.integer(v); }
void put(JsonWriter& w, bool v) { w.boolean(v); }
void put(JsonWriter& w, const std::string& v) { w.string(v); }
void put(JsonWriter& w, Shape s) { w.string(shape_name(s)); }
void put(JsonWriter& w, Form f) { w.string(form_name(f)); }
// Written as its code 0 to 4, which is what read(Fixation) expects.
void put(JsonWriter& w, Fixation f) { w.integer(static_cast<std::uint64_t>(f)); }
void put(JsonWriter& w, const std::optional<std::uint64_t>& v) {
  if (v) {
    w.integer(*v);
  } else {
    w.null();
  }
}
template <class T>
void put(JsonWriter& w, const std::vector<T>& list);
template <std::size_t N>
void put(JsonWriter& w, const std::array<double, N>& a) {
  w.begin_array();
  for (double v : a) put(w, v);
  w.end_array();
}
template <class T>
void put(JsonWriter& w, const std::vector<T>& list) {
  w.begin_array();
  for (const T& v : list) put(w, v);
  w.end_array();
}
// Written as the three-element array [on, cut-off, order] that read(FilterSetting) requires.
void put(JsonWriter& w, const FilterSetting& f) {
  w.begin_array();
  put(w, f.on);
  put(w, f.cutoff_hz);
  put(w, f.order);
  w.end_array();
}
void put(JsonWriter& w, const Fields& f) {
  w.begin_object();
  for_each_fields_member(f, [&](const char* key, double v) { put(w.key(key), v); });
  w.end_object();
}

// ---- Reading ----

Failure wrong_type(const json& v, std::string_view expected) {
  return {fmt::format("invalid type: {}, expected {}", json_value_text(v), expected)};
}

Failure wrong_length(std::size_t size, std::string_view expected) {
  return {fmt::format("invalid length {}, expected {}", size, expected)};
}

// Used as the expected text for an over-long array, giving messages like "invalid length 8,
// expected fewer elements in array".
const std::string kFewerElements = "fewer elements in array";
// The record's own message; it stands alone, without the key.
const std::string kUnknownFixation = "unknown fixation";

Failure at_key(const Read& failed, std::string_view key) {
  // Matched by text, so a fixation failure stays bare; every other failure gains its key, as in "…
  // at `rect`".
  if (failed.error() == kUnknownFixation) return {failed.error()};
  return {fmt::format("{} at `{}`", failed.error(), key)};
}

Read read(const json& v, double& out) {
  if (!v.is_number()) return wrong_type(v, "f64");
  out = v.get<double>();
  return {};
}

// Accepts any JSON number and rounds it to the nearest float; only a result of infinity is
// refused.
Read read(const json& v, float& out) {
  if (!v.is_number()) return wrong_type(v, "f32");
  const float nearest = nearest_float(v.get<double>());
  // Beyond the largest float the field would be infinite, written as null,
  // and the record could not be read back.
  if (std::isinf(nearest)) return Failure{fmt::format("invalid value: {}, expected f32", json_value_text(v))};
  out = nearest;
  return {};
}

// Accepts an unsigned or a non-negative signed integer. A negative one such as -3 gives "invalid
// value: integer `-3`, expected u64", and a number written with a fraction or exponent, even 2.0,
// is a wrong type.
Read read(const json& v, std::uint64_t& out) {
  if (v.is_number_unsigned()) {
    out = v.get<std::uint64_t>();
    return {};
  }
  if (v.is_number_integer()) {
    const std::int64_t i = v.get<std::int64_t>();
    if (i < 0) return Failure{fmt::format("invalid value: integer `{}`, expected u64", i)};
    out = static_cast<std::uint64_t>(i);
    return {};
  }
  return wrong_type(v, "u64");
}

Read read(const json& v, bool& out) {
  if (!v.is_boolean()) return wrong_type(v, "a boolean");
  out = v.get<bool>();
  return {};
}

Read read(const json& v, std::string& out) {
  if (!v.is_string()) return wrong_type(v, "a string");
  out = v.get<std::string>();
  return {};
}

// null empties the optional; anything else must read as a u64.
Read read(const json& v, std::optional<std::uint64_t>& out) {
  if (v.is_null()) {
    out.reset();
    return {};
  }
  std::uint64_t n = 0;
  if (Read r = read(v, n); !r) return r;
  out = n;
  return {};
}

// The code must be below kFixationCount; 5 and above give the bare "unknown fixation".
Read read(const json& v, Fixation& out) {
  std::uint64_t code = 0;
  if (Read r = read(v, code); !r) return r;
  if (code >= kFixationCount) return Failure{kUnknownFixation};
  out = static_cast<Fixation>(code);
  return {};
}

// A unit-variant enumeration: "Name" or {"Name": null}, the name exact.
template <class E, std::size_t N>
Read read_variant(const json& v, E& out, std::string_view (*name_of)(E)) {
  // The name views the string or key inside v, which outlives this call. An object must hold a
  // single member whose value is null, so {"Arc": null} reads as Arc.
  std::string_view name;
  if (v.is_string()) {
    name = v.get_ref<const std::string&>();
  } else if (v.is_object()) {
    if (v.size() != 1) {
      return Failure{fmt::format("invalid value: map with {} entries, expected map with a single key", v.size())};
    }
    if (!v.begin().value().is_null()) return wrong_type(v.begin().value(), "null");
    name = v.begin().key();
  } else {
    return wrong_type(v, "string or map");
  }
  // The match is exact and case-sensitive, so "arc" fails, and the failure message lists every
  // accepted name in backquotes.
  for (std::size_t i = 0; i < N; ++i) {
    if (name == name_of(static_cast<E>(i))) {
      out = static_cast<E>(i);
      return {};
    }
  }
  std::string all;
  for (std::size_t i = 0; i < N; ++i) all += fmt::format("{}`{}`", i ? ", " : "", name_of(static_cast<E>(i)));
  return Failure{fmt::format("unknown variant `{}`, expected one of {}", text_excerpt(name), all)};
}

Read read(const json& v, Shape& out) { return read_variant<Shape, kShapeCount>(v, out, shape_name); }
Read read(const json& v, Form& out) { return read_variant<Form, kFormCount>(v, out, form_name); }

template <std::size_t N>
Read read(const json& v, std::array<double, N>& out) {
  // The length is checked before any element is read, and a failing element stops the loop at that
  // index.
  if (!v.is_array()) return wrong_type(v, fmt::format("an array of {} numbers", N));
  if (v.size() != N) return wrong_length(v.size(), fmt::format("an array of {} numbers", N));
  for (std::size_t i = 0; i < N; ++i) {
    if (Read r = read(v[i], out[i]); !r) return r;
  }
  return {};
}

template <class T>
Read read(const json& v, std::vector<T>& out) {
  if (!v.is_array()) return wrong_type(v, "a sequence");
  // The elements are built in a fresh list and moved into out only when every one reads, so out is
  // unchanged on failure.
  std::vector<T> list(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (Read r = read(v[i], list[i]); !r) return r;
  }
  out = std::move(list);
  return {};
}

Read read(const json& v, FilterSetting& out) {
  if (!v.is_array()) return wrong_type(v, "an array [on, cut-off, order]");
  if (v.size() != 3) return wrong_length(v.size(), "an array [on, cut-off, order]");
  if (Read r = read(v[0], out.on); !r) return r;
  if (Read r = read(v[1], out.cutoff_hz); !r) return r;
  return read(v[2], out.order);
}

Read read(const json& v, Fields& out);

// Among the members present, the failure of the smallest key is the one a
// reader visiting the keys in byte order meets first.
struct FirstFailure {
  std::string_view key;
  Failure failure;
};

// Reads the members of `record` that `obj` holds, skipping unknown keys; keys
// absent from `obj` go to `missing` when it is given.
template <class R, class Each>
Read read_members(const json& obj, R& record, Each each, std::vector<std::string_view>* missing) {
  // Fields are visited in declaration order, but the failure kept is the one with the smallest
  // key. Once a failure is recorded, larger keys are not read at all, and smaller ones may replace
  // it. If both rect and form fail, rect is visited first but form wins, since "form" sorts before
  // "rect".
  std::optional<FirstFailure> first;
  each(record, [&](std::string_view key, auto& field) {
    const auto it = obj.find(key);
    if (it == obj.end()) {
      // Params passes no list, so its absent keys just keep their defaults; Fields passes one and
      // refuses any gap.
      if (missing) missing->push_back(key);
      return;
    }
    if (first && key > first->key) return;
    if (Read r = read(*it, field); !r) first = FirstFailure{key, at_key(r, key)};
  });
  if (first) return std::move(first->failure);
  return {};
}

Read read(const json& v, Fields& out) {
  if (v.is_array()) {
    // Takes exactly seven numbers: fewer and more give different messages, and reading stops at
    // the first element that fails.
    if (v.size() < 7) return wrong_length(v.size(), "struct Fields with 7 elements");
    if (v.size() > 7) return wrong_length(v.size(), kFewerElements);
    std::size_t i = 0;
    Read done;
    for_each_fields_member(out, [&](std::string_view, double& field) {
      if (done) done = read(v[i], field);
      ++i;
    });
    return done;
  }
  if (!v.is_object()) return wrong_type(v, "struct Fields");
  // Reads into a copy, so out changes only when all seven keys are present and valid. A read
  // failure is reported before a missing key, and among missing keys the first in declaration
  // order is named.
  Fields f = out;
  std::vector<std::string_view> missing;
  auto each = [](Fields& r, auto&& visit) { for_each_fields_member(r, visit); };
  if (Read r = read_members(v, f, each, &missing); !r) return r;
  if (!missing.empty()) return Failure{fmt::format("missing field `{}`", missing.front())};
  out = f;
  return {};
}

}  // namespace

void write_params(JsonWriter& w, const Params& p) {
  w.begin_object();
  for_each_params_field(p, [&](const char* key, const auto& v) { put(w.key(key), v); });
  w.end_object();
}

std::string params_compact_text(const Params& p) {
  JsonWriter w;
  write_params(w, p);
  return w.take();
}

std::string params_pretty_text(const Params& p) {
  JsonWriter w(JsonLayout::Pretty);
  write_params(w, p);
  return w.take();
}

// ordered_json keeps the members in the order the writer put them.
ojson params_to_json(const Params& p) {
  // One writer decides the members and their values; the document's writer
  // then prints the numbers in its own way.
  return ojson::parse(params_compact_text(p));
}

Result<Params> params_from_value(const json& value) {
  Params p;
  if (value.is_array()) {
    // Array form: element i fills the i-th field, and a shorter array leaves the remaining fields
    // at their defaults. The first failing element stops reading and names its field's key.
    std::size_t i = 0;
    Read done;
    for_each_params_field(p, [&](const char* key, auto& field) {
      if (!done || i >= value.size()) return;
      if (Read r = read(value[i], field); !r) done = at_key(r, key);
      ++i;
    });
    // An array longer than the 62 fields is refused once every element has read; 63 elements give
    // "invalid length 63, expected fewer elements in array".
    if (done && value.size() > kParamsFieldCount) done = wrong_length(value.size(), kFewerElements);
    if (!done) return done.take_error();
    return p;
  }
  // Object form: unknown keys are skipped, and absent keys keep the defaults of Params.
  if (!value.is_object()) return wrong_type(value, "struct Params");
  auto each = [](Params& r, auto&& visit) { for_each_params_field(r, visit); };
  if (Read r = read_members(value, p, each, nullptr); !r) return r.take_error();
  return p;
}

}  // namespace vibrel
