#pragma once
// The one shared application state. Every member that lasts between commands
// lives here, each behind its own lock; no code holds two of them at once.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/solve_queue.hpp"
#include "physics/fem/fe_solution.hpp"
#include "physics/model/sound/bode.hpp"
#include "physics/model/sound/filters.hpp"
#include "physics/model/sound/motion.hpp"
#include "physics/model/sound/partial.hpp"
#include "physics/step/wire_curves.hpp"

namespace vibrel {

// What the last analysis with a valid section kept of its sound, so that
// `samples` and `save_wav` synthesise it again, and its response data.
struct SoundCache {
  Filters filters;
  std::string sound_key;
  std::vector<Partial> partials;
  std::string bode_key;
  std::vector<ResponsePoint> bode_points;
  std::vector<BodeMode> bode_modes;
  double sound_seconds = 0;
};

using FeQueue = SolveQueue<Params, FeSolution>;

// The last motion after the strike and the key it was computed for.
struct MotionCache {
  std::string key;
  std::shared_ptr<const StrikeMotion> motion;
};

struct App {
  // The finite-element job and the last solution, with their own lock; the
  // "fe-solver" thread serves it.
  FeQueue fe;
  // The worker's solve; tests put a fake solver here before the set-up hook.
  std::function<std::shared_ptr<const FeSolution>(const Params&)> solve;

  std::mutex sound_mutex;
  SoundCache sound_cache;

  std::mutex last_dir_mutex;
  std::optional<std::filesystem::path> last_dir;  // folder of the last file-dialog choice

  std::mutex motion_mutex;
  MotionCache motion_cache;

  std::mutex imported_curves_mutex;
  // The wire curves of the last STEP file read with wire curves, at full
  // resolution: `join_step` joins from them.
  std::vector<ImportedCurve> imported_curves;
};

}  // namespace vibrel
