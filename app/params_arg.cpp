#include "app/params_arg.hpp"

#include <fmt/format.h>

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
constexpr PointList kSection{"section_pts", kArgMaxSectionPoints, "section importée"};

std::optional<std::string> too_many_points(const PointList& list, std::size_t count) {
  if (count <= list.limit) return std::nullopt;
  return fmt::format("{} de {} points : au plus {}", list.what, count, list.limit);
}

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

std::optional<std::string> out_of_bounds(const Params& p) {
  if (!(p.sound_seconds <= kArgMaxSoundSeconds)) {
    return fmt::format("durée du son de {} s : au plus {} s", p.sound_seconds, kArgMaxSoundSeconds);
  }
  if (p.high_pass.on && p.high_pass.order > kArgMaxFilterOrder) {
    return fmt::format("ordre {} du filtre passe-haut : au plus {}", p.high_pass.order, kArgMaxFilterOrder);
  }
  if (p.low_pass.on && p.low_pass.order > kArgMaxFilterOrder) {
    return fmt::format("ordre {} du filtre passe-bas : au plus {}", p.low_pass.order, kArgMaxFilterOrder);
  }
  if (p.fe_elements > kMaxFeElements) {
    return fmt::format("{} éléments finis : au plus {}", p.fe_elements, kMaxFeElements);
  }
  if (p.modes > kArgMaxModes) return fmt::format("{} modes : au plus {}", p.modes, kArgMaxModes);
  return std::nullopt;
}

}  // namespace

std::optional<Params> decode_params_arg(const nlohmann::json& value, std::string& reason) {
  // Counted before the points are read: a list far too long costs nothing.
  for (const PointList& list : {kImported, kSection}) {
    if (auto refusal = too_many_points(list, list_length(value, list.field))) {
      reason = *refusal;
      return std::nullopt;
    }
  }
  DecodedParams decoded = params_from_value(value);
  if (!decoded.params) {
    reason = decoded.error;
    return std::nullopt;
  }
  if (auto refusal = out_of_bounds(*decoded.params)) {
    reason = *refusal;
    return std::nullopt;
  }
  return decoded.params;
}

}  // namespace vibrel
