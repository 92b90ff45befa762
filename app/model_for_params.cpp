#include "app/model_for_params.hpp"

#include "physics/model/build_model.hpp"

namespace vibrel {

ModelState model_for_params(App&, const Params& params) {
  ModelState state;
  state.model = build_model(params);
  return state;
}

}  // namespace vibrel
