#include "app/params_arg.hpp"

#include <fmt/format.h>

#include "physics/model/params_json.hpp"

namespace vibrel {

namespace {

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
  Result<Params> decoded = params_from_value(value);
  if (!decoded) return decoded;
  if (Result<void> bounded = check_bounds(*decoded); !bounded) return bounded.take_error();
  return decoded;
}

}  // namespace vibrel
