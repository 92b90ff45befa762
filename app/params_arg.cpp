#include "app/params_arg.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <string_view>

#include "physics/model/params_fields.hpp"
#include "physics/model/params_json.hpp"

namespace vibrel {

namespace {

struct PointList {
  std::string_view field;
  std::size_t limit;
  std::string_view what;
};

constexpr PointList kImported{"imported", kArgMaxImportedPoints, "ligne moyenne importée"};
constexpr PointList kSection{"section_pts", kArgMaxOutlinePoints, "section importée"};

// The length of the list given for `field`, by name or by position; 0 when
// there is none.
std::size_t list_length(const nlohmann::json& value, std::string_view field) {
  const nlohmann::json* list = nullptr;
  if (value.is_object()) {
    const auto it = value.find(field);
    if (it != value.end()) list = &*it;
  } else if (value.is_array()) {
    std::size_t index = 0, at = value.size();
    Params fields;
    for_each_params_field(fields, [&](const char* key, auto&) {
      if (key == field) at = index;
      ++index;
    });
    if (at < value.size()) list = &value[at];
  }
  return list && list->is_array() ? list->size() : 0;
}

// Done when no list of points is longer than its bound; otherwise the French
// text of the first one too long.
Result<void> check_point_counts(const nlohmann::json& value) {
  for (const PointList& list : {kImported, kSection}) {
    const std::size_t count = list_length(value, list.field);
    if (count > list.limit) return Failure{fmt::format("{} de {} points : au plus {}", list.what, count, list.limit)};
  }
  return {};
}

// Done when every size is within its bound; otherwise the French text of the
// first one out of bounds.
Result<void> check_bounds(const Params& p) {
  if (!(p.sound_seconds <= kArgMaxSoundSeconds)) {
    return Failure{
        fmt::format("durée du son de {} s : au plus {} s", p.sound_seconds, kArgMaxSoundSeconds)};
  }
  if (p.high_pass.on && p.high_pass.order > kArgMaxFilterOrder) {
    return Failure{
        fmt::format("ordre {} du filtre passe-haut : au plus {}", p.high_pass.order, kArgMaxFilterOrder)};
  }
  if (p.low_pass.on && p.low_pass.order > kArgMaxFilterOrder) {
    return Failure{
        fmt::format("ordre {} du filtre passe-bas : au plus {}", p.low_pass.order, kArgMaxFilterOrder)};
  }
  if (p.fe_elements > kMaxFeElements) {
    return Failure{fmt::format("{} éléments finis : au plus {}", p.fe_elements, kMaxFeElements)};
  }
  if (p.modes > kArgMaxModes) return Failure{fmt::format("{} modes : au plus {}", p.modes, kArgMaxModes)};
  return {};
}

}  // namespace

Result<Params> decode_params_arg(const nlohmann::json& value) {
  // Counted before the points are read: a list far too long costs nothing.
  if (Result<void> counted = check_point_counts(value); !counted) return counted.take_error();
  Result<Params> decoded = params_from_value(value);
  if (!decoded) return decoded;
  if (Result<void> bounded = check_bounds(*decoded); !bounded) return bounded.take_error();
  return decoded;
}

}  // namespace vibrel
