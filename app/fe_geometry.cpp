// `fe_geometry`: the solved model itself (nodes, element frames, mode
// shapes), fetched once per generation for drawing and animation.

#include "app/commands.hpp"
#include "app/reply_records.hpp"

namespace vibrel {

void fe_geometry(CommandContext& context, shell::Invocation& call) {
  const FeQueue::Held held = context.app->fe.held();
  if (!held.solved) return call.reply.json("null");
  const FeSolution& s = *held.solved;  // shared: copied out without the lock
  JsonWriter w;
  w.begin_object().key("generation").integer(held.generation).key("nodes").begin_array();
  for (const Point3& p : s.nodes) write_triple(w, p);
  w.end_array().key("frames").begin_array();
  for (const ElementFrame& f : s.frames) {
    w.begin_array();
    write_triple(w, f.t);
    write_triple(w, f.n);
    write_triple(w, f.b);
    w.end_array();
  }
  w.end_array().key("shapes").begin_array();
  for (const Mode& m : s.modes) {
    w.begin_array();
    for (const auto& node : m.shape) {
      for (double v : node) w.number(v);
    }
    w.end_array();
  }
  w.end_array().end_object();
  call.reply.json(w.take());
}

}  // namespace vibrel
