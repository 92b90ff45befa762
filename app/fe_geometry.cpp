// `fe_geometry`: the solved model itself (nodes, element frames, mode
// shapes), fetched once per generation for drawing and animation.

#include "app/commands.hpp"

namespace vibrel {

namespace {

void write_point3(JsonWriter& w, const Point3& p) { w.begin_array().number(p[0]).number(p[1]).number(p[2]).end_array(); }

}  // namespace

void fe_geometry(CommandContext& context, shell::Invocation& call) {
  const FeQueue::Held held = context.app->fe.held();
  if (!held.solved) return call.reply.json("null");
  const FeSolution& s = *held.solved;  // shared: copied out without the lock
  JsonWriter w;
  w.begin_object().key("generation").integer(held.generation).key("nodes").begin_array();
  for (const Point3& p : s.nodes) write_point3(w, p);
  w.end_array().key("frames").begin_array();
  for (const ElementFrame& f : s.frames) {
    w.begin_array();
    write_point3(w, f.t);
    write_point3(w, f.n);
    write_point3(w, f.b);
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
