// `open_step` and `join_step`: the user picks a STEP file, the page receives
// its wire curves (thinned for drawing) with the suggested chains, or else
// its solids of revolution; the full curves stay here for joining.

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "app/ask_file.hpp"
#include "app/commands.hpp"
#include "app/regular_file.hpp"
#include "app/reply_records.hpp"
#include "base/valid_utf8.hpp"
#include "physics/step/centre_line_proposals.hpp"
#include "physics/step/curve_joining.hpp"
#include "physics/step/solid/revolution_solid.hpp"

namespace vibrel {

namespace fs = std::filesystem;

namespace {

// Far above any real part, small enough to hold in memory: a larger file is
// refused before a byte of it is read.
constexpr std::uintmax_t kStepFileMaxBytes = std::uintmax_t{256} << 20;
// The page draws at most this many points of a curve, plus its last one.
constexpr std::size_t kReplyCurvePoints = 400;
// Spacing of the points of a joined or turned centre line.
constexpr double kCentreLineStepMm = 0.5;

constexpr const char* kNoVibrelTail =
    ", ni vibrel tourné dans un solide de révolution (un corps élancé, de section convexe, libre à un bout)";

std::string step_file_too_large(std::uintmax_t) {
  return fmt::format("fichier trop gros pour une géométrie (plus de {} Mo)", kStepFileMaxBytes >> 20);
}

// Every step-th point from the first, then the last when the steps miss it:
// at most 401 points whatever the curve's resolution.
void write_thinned(JsonWriter& w, const std::vector<Point3>& points) {
  const std::size_t n = points.size();
  const std::size_t step = std::max<std::size_t>(1, (n + kReplyCurvePoints - 1) / kReplyCurvePoints);
  w.begin_array();
  for (std::size_t i = 0; i < n; i += step) write_triple(w, points[i]);
  if (n > 0 && (n - 1) % step != 0) write_triple(w, points.back());
  w.end_array();
}

void write_ids(JsonWriter& w, const std::vector<std::uint64_t>& ids) {
  w.begin_array();
  for (std::uint64_t id : ids) w.integer(id);
  w.end_array();
}

JsonWriter begin_reply(const std::string& name) {
  JsonWriter w;
  w.begin_object().key("name").string(name);
  return w;
}

std::string wire_reply(const std::string& name, const std::vector<ImportedCurve>& curves) {
  // Too many smooth curves to search for chains: the curves are still
  // offered, without a suggestion, and the page says why.
  Result<std::vector<CentreLineProposal>> proposals = propose_centre_lines(curves);
  JsonWriter w = begin_reply(name);
  w.key("curves").begin_array();
  for (const ImportedCurve& curve : curves) {
    w.begin_object().key("id").integer(curve.id).key("length").number(polyline_length(curve.points));
    w.key("smooth").boolean(curve_is_smooth(curve)).key("pts");
    write_thinned(w, curve.points);
    w.end_object();
  }
  w.end_array().key("proposals").begin_array();
  if (proposals) {
    for (const CentreLineProposal& p : *proposals) {
      w.begin_object().key("ids");
      write_ids(w, p.ids);
      w.key("reverse").boolean(p.reverse).end_object();
    }
  }
  w.end_array().key("proposals_refused").string(proposals ? "" : proposals.error());
  w.key("bodies").begin_array().end_array().end_object();
  return w.take();
}

void write_side(JsonWriter& w, const RevolutionCentreLine& side) {
  w.begin_object().key("centreline");
  write_triples(w, side.centre_line);
  w.key("section").begin_array();
  for (const Point2& p : side.section) w.point(p[0], p[1]);
  w.end_array().end_object();
}

// The bodies' reply, or the failure of a centre line that the import
// refuses to sample (a body of absurd size).
Result<std::string> solid_reply(const std::string& name, const std::vector<RevolutionCandidate>& candidates) {
  JsonWriter w = begin_reply(name);
  w.key("curves").begin_array().end_array().key("proposals").begin_array().end_array();
  w.key("proposals_refused").string("").key("bodies").begin_array();
  for (const RevolutionCandidate& c : candidates) {
    w.begin_object().key("radius").number(profile_centroid(c)[0]);
    w.key("start").number(c.start).key("sweep").number(c.sweep).key("gong");
    if (revolution_is_usable(c)) {
      w.begin_array();
      for (bool reversed : {false, true}) {
        Result<RevolutionCentreLine> side = revolution_centre_line(c, reversed, kCentreLineStepMm);
        if (!side) return Failure{fmt::format("{} : {}", name, side.error())};
        write_side(w, *side);
      }
      w.end_array();
    } else {
      w.null();
    }
    w.key("reverse").boolean(c.end_joined && !c.start_joined).end_object();
  }
  w.end_array().end_object();
  return w.take();
}

}  // namespace

void open_step(CommandContext& context, shell::Invocation& call) {
  App& app = *context.app;
  // The choice moves the next dialog before the file is read, so a file that
  // fails moves it too.
  const std::optional<fs::path> path =
      ask_file(context.shell, app,
               {shell::FileDialog::Kind::Open, "Importer une géométrie",
                shell::FileFilter{"Fichier STEP (AP214, AP242)", {"stp", "step", "STP", "STEP"}}, "", std::nullopt});
  if (!path) return call.reply.json("null");
  const std::string name = shown_file_name(*path);
  Result<std::string> bytes = read_chosen_file(*path, kStepFileMaxBytes, step_file_too_large);
  if (!bytes) return call.reply.reject(bytes.reason());
  const std::string text = valid_utf8(std::move(*bytes));

  Result<std::vector<ImportedCurve>> curves = import_wire_curves(text);
  if (curves) {
    std::string reply = wire_reply(name, *curves);
    {
      std::lock_guard lock(app.imported_curves_mutex);
      app.imported_curves = std::move(*curves);
    }
    return call.reply.json(std::move(reply));
  }
  // The solid import's own refusal is not shown: the wire curves' text says
  // more about a file that is neither.
  Result<std::vector<RevolutionCandidate>> candidates = import_revolution_solid(text);
  if (!candidates || std::none_of(candidates->begin(), candidates->end(), &revolution_is_usable)) {
    return call.reply.reject({fmt::format("{} : {}{}", name, curves.error(), kNoVibrelTail)});
  }
  call.reply.answer(solid_reply(name, *candidates));
}

void join_step(CommandContext& context, shell::Invocation& call) {
  shell::Args args(call);
  std::vector<std::uint64_t> ids = args.ids("ids");
  const bool reverse = args.boolean("reverse");
  if (args.failed()) return call.reply.reject(args.failure());
  // Decoded here, as a task; the joining itself runs on the main thread.
  context.shell.post([app = context.app, ids = std::move(ids), reverse, reply = call.reply] {
    shell::run_guarded(reply, "join_step", [&] {
      Result<std::vector<Point3>> joined = [&] {
        std::lock_guard lock(app->imported_curves_mutex);
        return join_curves(app->imported_curves, ids);
      }();
      if (!joined) return reply.reject(joined.reason());
      if (reverse) std::reverse(joined->begin(), joined->end());
      Result<std::vector<Point3>> line = resample_polyline(*joined, kCentreLineStepMm);
      if (!line) return reply.reject(line.reason());
      JsonWriter w;
      write_triples(w, *line);
      reply.json(w.take());
    });
  });
}

}  // namespace vibrel
