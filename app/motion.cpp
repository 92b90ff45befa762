// `motion`: the motion after the strike, computed once per key and skipped
// when the page already holds it.

#include <fmt/format.h>

#include <cstdlib>

#include "app/commands.hpp"
#include "app/model_for_params.hpp"
#include "app/reply_records.hpp"
#include "physics/model/sound/bode.hpp"
#include "physics/model/sound/motion.hpp"

namespace vibrel {

namespace {

constexpr std::size_t motion_frames = 600;

// Shortest text that reads back to the same value, without an exponent.
// strtod, unlike stod, reads a subnormal value back instead of throwing.
std::string plain_number(double v) {
  std::string text = fmt::format("{}", v);
  if (text.find_first_of("eE") == std::string::npos) return text;
  for (int digits = 1; digits <= 340; ++digits) {
    text = fmt::format("{:.{}f}", v, digits);
    if (std::strtod(text.c_str(), nullptr) == v) return text;
  }
  return text;
}

}  // namespace

std::string motion_key(std::uint64_t generation, const Model& model, const Params& p) {
  return fmt::format("{}{}{}{}{}", generation, mode_list_key(model), plain_number(p.impulse_mns),
                     plain_number(p.observe_pos), plain_number(p.sound_seconds));
}

void motion(CommandContext& context, shell::Invocation& call) {
  shell::Args args(call);
  Params params = decode_params(args);
  const std::string have = args.text("have");
  if (args.failed()) return call.reply.reject(args.failure());
  ModelState state = model_for_params(*context.app, params);
  if (!state.solution) return call.reply.json("null");
  const std::string key = motion_key(state.fe_generation, state.model, params);
  if (key == have) return call.reply.json("null");
  App& app = *context.app;
  JsonWriter w;
  {
    std::lock_guard lock(app.motion_mutex);
    MotionCache& cache = app.motion_cache;
    if (key != cache.key || !cache.motion) {
      cache.motion = std::make_shared<const StrikeMotion>(
          strike_motion(params, state.model, *state.solution, motion_frames));
      cache.key = key;
    }
    const StrikeMotion& m = *cache.motion;
    w.begin_object().key("key").string(key).key("observe_node").integer(m.observe_node);
    w.key("coeffs").numbers(m.coeffs).key("t").numbers(m.t).key("lo");
    write_triples(w, m.lo);
    w.key("hi");
    write_triples(w, m.hi);
    w.key("envelope");
    write_triples(w, m.envelope);
    w.end_object();
  }
  call.reply.json(w.take());
}

}  // namespace vibrel
