// The page's main requests through the dispatcher, one core: whether a slider
// can be followed at every frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <future>
#include <numbers>

#include "app/application.hpp"
#include "app/model_for_params.hpp"

namespace vibrel {
namespace {

class BenchShell final : public shell::Shell {
 public:
  Result<void> create_window(const shell::WindowSpec&) override { return {}; }
  bool has_window(const std::string&) const override { return false; }
  Result<void> focus_window(const std::string&) override { return {}; }
  Result<void> close_window(const std::string&) override { return {}; }
  void listen(const std::string&, const std::string&) override {}
  void emit(const std::string&, const std::string&) override {}
  void post(std::function<void()> task) override { task(); }
  std::optional<std::filesystem::path> ask_path(const shell::FileDialog&) override { return chosen; }
  std::optional<std::filesystem::path> chosen;  // what every file dialog answers
};

struct BenchHost {
  BenchShell shell;
  std::shared_ptr<App> app = std::make_shared<App>();
  shell::Application application = make_application(app, *build_app_config());

  BenchHost() {
    app->solve = &solve_params;
    if (!application.setup(shell)) std::abort();
  }

  std::string call(const std::string& command, nlohmann::json args) {
    auto promise = std::make_shared<std::promise<std::string>>();
    auto future = promise->get_future();
    shell::Reply reply([promise](shell::ReplyBody body) { promise->set_value(std::move(body.data)); });
    application.on_command(shell, shell::Invocation{command, std::move(args), "main", reply});
    return future.get();
  }

  // Updates until the worker's solution is attached; returns the last reply.
  nlohmann::json settle(const nlohmann::json& params) {
    for (;;) {
      auto r = nlohmann::json::parse(call("update", {{"params", params}, {"haveSound", ""}, {"haveBode", ""}}));
      if (!r["solving"] && r["fe_generation"] != 0) return r;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
};

void BM_UpdateHeldKeys(benchmark::State& state) {
  BenchHost host;
  nlohmann::json params = nlohmann::json::object();
  auto r = host.settle(params);
  nlohmann::json args{{"params", params}, {"haveSound", r["sound"]["key"]}, {"haveBode", r["bode"]["key"]}};
  for (auto _ : state) benchmark::DoNotOptimize(host.call("update", args));
}
BENCHMARK(BM_UpdateHeldKeys)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UpdateNewSound(benchmark::State& state) {
  BenchHost host;
  nlohmann::json params = nlohmann::json::object();
  auto r = host.settle(params);
  nlohmann::json args{{"params", params}, {"haveSound", ""}, {"haveBode", r["bode"]["key"]}};
  for (auto _ : state) benchmark::DoNotOptimize(host.call("update", args));
}
BENCHMARK(BM_UpdateNewSound)->Unit(benchmark::kMillisecond)->UseRealTime();

// A page that holds another mode list (the length or the form dragged): the
// reply carries the per-mode Bode curves too, about 5.6 MB in all.
void BM_UpdateNewSoundAndBode(benchmark::State& state) {
  BenchHost host;
  nlohmann::json params = nlohmann::json::object();
  host.settle(params);
  nlohmann::json args{{"params", params}, {"haveSound", ""}, {"haveBode", ""}};
  for (auto _ : state) benchmark::DoNotOptimize(host.call("update", args));
}
BENCHMARK(BM_UpdateNewSoundAndBode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MotionArc(benchmark::State& state) {
  BenchHost host;
  nlohmann::json params{{"form", "Arc"}};
  host.settle(params);
  int i = 0;
  for (auto _ : state) {
    // A new impulse each time: the motion is computed, not taken from the cache.
    params["impulse_mns"] = 0.02 + 1e-6 * ++i;
    benchmark::DoNotOptimize(host.call("motion", {{"params", params}, {"have", ""}}));
  }
}
BENCHMARK(BM_MotionArc)->Unit(benchmark::kMillisecond)->UseRealTime();

// The report of the default 300° arc, from the folder being chosen to both
// files written.
void BM_ExportReportArc(benchmark::State& state) {
  BenchHost host;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vibrel-bench-report";
  std::filesystem::create_directories(folder);
  host.shell.chosen = folder;
  nlohmann::json params{{"form", "Arc"}};
  host.settle(params);
  const nlohmann::json args{{"params", params}, {"date", "14 décembre 2026 à 09:15"}, {"stamp", "2026-12-14_091500"}};
  for (auto _ : state) benchmark::DoNotOptimize(host.call("export_report", args));
  state.counters["pdf_bytes"] = static_cast<double>(std::filesystem::file_size(folder / "vibrel-rapport-2026-12-14_091500.pdf"));
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ExportReportArc)->Unit(benchmark::kMillisecond)->UseRealTime();

// An imported round section of n points on a milled 300° arc, from the first
// update to the worker's solution: every milled element writes the section
// in the reply and cuts it 16 times in the solve, so the cost grows with the
// points times the milled elements. The radius keeps every turn of the
// outline strictly convex.
void BM_UpdateMilledImportedSection(benchmark::State& state) {
  BenchHost host;
  const auto n = static_cast<std::size_t>(state.range(0));
  int i = 0;
  for (auto _ : state) {
    // A new radius each time: nothing comes from a cache.
    const double radius = 2 + 1e-6 * ++i;
    nlohmann::json pts = nlohmann::json::array();
    for (std::size_t k = 0; k < n; ++k) {
      const double a = 2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
      pts.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    benchmark::DoNotOptimize(host.settle({{"form", "Arc"}, {"shape", "Imported"}, {"section_pts", pts},
                                          {"cut_depth_mm", 0.5}, {"cut_diameter_mm", 400}}));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_UpdateMilledImportedSection)
    ->RangeMultiplier(4)
    ->Range(64, 4096)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity();

}  // namespace
}  // namespace vibrel
