#include "app/params_arg.hpp"

#include <fmt/format.h>

#include "physics/model/params_json.hpp"

namespace vibrel {

std::optional<std::string> params_out_of_bounds(const Params& p) {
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
  if (p.imported.size() > kArgMaxImportedPoints) {
    return fmt::format("ligne moyenne importée de {} points : au plus {}", p.imported.size(), kArgMaxImportedPoints);
  }
  if (p.section_pts.size() > kArgMaxSectionPoints) {
    return fmt::format("section importée de {} points : au plus {}", p.section_pts.size(), kArgMaxSectionPoints);
  }
  return std::nullopt;
}

std::optional<Params> decode_params_arg(const nlohmann::json& value, std::string& reason) {
  DecodedParams decoded = params_from_value(value);
  if (!decoded.params) {
    reason = decoded.error;
    return std::nullopt;
  }
  if (auto refusal = params_out_of_bounds(*decoded.params)) {
    reason = *refusal;
    return std::nullopt;
  }
  return decoded.params;
}

}  // namespace vibrel
