// `startup`: the settings the page starts from (their form chosen by
// `--forme`), the version, the end conditions, the materials and one outline
// per section shape for the shape buttons.

#include <glib.h>

#include <fmt/format.h>

#include <fstream>
#include <iterator>

#include "app/commands.hpp"
#include "app/reply_records.hpp"
#include "config/version.hpp"
#include "physics/model/params_json.hpp"
#include "physics/section/outline.hpp"
#include "physics/section/section_polygon.hpp"

namespace vibrel {

namespace {

// g_utf8_strdown also lowers non-ASCII letters, so "HÉLICE" becomes "hélice". When it returns
// null, the text is kept as given.
std::string lowered(const std::string& text) {
  gchar* low = g_utf8_strdown(text.c_str(), static_cast<gssize>(text.size()));
  std::string out = low ? low : text;
  g_free(low);
  return out;
}

// Only the first "--forme" is read, and args[0] is skipped as the program name. A final "--forme"
// with no value gives Straight without a warning. The option name is compared exactly, so
// "--forme=arc" and "--FORME" are not seen.
Form form_from_arguments(const std::vector<std::string>& args, std::FILE* warnings) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] != "--forme") continue;
    if (i + 1 == args.size()) return Form::Straight;
    const std::string& value = args[i + 1];
    const std::string low = lowered(value);
    if (low == "droit" || low == "poutre" || low == "straight") return Form::Straight;
    if (low == "arc") return Form::Arc;
    if (low == "spiral" || low == "spirale") return Form::Spiral;
    if (low == "helix" || low == "helice" || low == "hélice") return Form::Helix;
    // An unknown value is written to `warnings` and flushed at once, then the form falls back to
    // Straight.
    std::fprintf(warnings, "--forme %s: unknown shape, opening the straight gong\n", value.c_str());
    std::fflush(warnings);
    return Form::Straight;
  }
  return Form::Straight;
}

const char* end_word(EndKind end) {
  switch (end) {
    case EndKind::Clamped: return "clamped";
    case EndKind::Pinned: return "pinned";
    case EndKind::Free: return "free";
  }
  // This line is reached only for a value outside the three enumerators.
  return "free";
}

void write_icon(JsonWriter& w, Shape shape, const std::optional<Outline>& outline) {
  w.begin_object().key("shape").string(shape_name(shape)).key("name").string(shape_display_name(shape));
  w.key("pts");
  // A missing outline writes an empty point list, so the icon still appears.
  write_points(w, outline ? *outline : Outline{});
  w.end_object();
}

// The process's own command line, read afresh at every call.
std::vector<std::string> own_arguments() {
  // /proc/self/cmdline lists the arguments, each ended by a NUL. The loop cuts at every NUL, so a
  // last piece without one is not kept.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t start = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == '\0') {
      args.emplace_back(all, start, i - start);
      start = i + 1;
    }
  }
  return args;
}

}  // namespace

std::string startup_reply(const std::vector<std::string>& args, std::FILE* warnings) {
  Params initial;
  initial.form = form_from_arguments(args, warnings);
  JsonWriter w;
  w.begin_object().key("initial").raw(params_compact_text(initial));
  w.key("version").string(program_version);
  w.key("fixations").begin_array();
  // There is one entry per fixation code from 0 up to kFixationCount: display name, abbreviation,
  // then the heel and tip end words.
  for (std::size_t code = 0; code < kFixationCount; ++code) {
    const auto f = static_cast<Fixation>(code);
    const FixationEnds ends = fixation_ends(f);
    w.begin_array().string(fixation_display_name(f)).string(fixation_abbreviation(f));
    w.begin_array().string(end_word(ends.heel)).string(end_word(ends.tip)).end_array().end_array();
  }
  w.end_array().key("materials").begin_array();
  for (const Material& m : kMaterials) write_material(w, m.name, m.fields);
  w.end_array().key("icons").begin_array();
  // The call order sets each icon's position in the reply. Each outline is drawn from fixed sizes,
  // not from the user's settings.
  write_icon(w, Shape::Round, round_outline(1));
  write_icon(w, Shape::RoundFlat, round_flat_outline(1, 0.2));
  write_icon(w, Shape::Ellipse, ellipse_outline(0.5, 0.32));
  write_icon(w, Shape::Stadium, stadium_outline(1, 0.55));
  write_icon(w, Shape::Regular, regular_outline(8, 1));
  write_icon(w, Shape::Rectangle, rectangle_outline(1, 0.6));
  write_icon(w, Shape::Trapezoid, trapezoid_outline(1, 0.5, 0.75));
  write_icon(w, Shape::Triangle, triangle_outline(1, 1.3, 1.7));
  // The hexagon's icon is the section polygon of the default settings.
  write_icon(w, Shape::Hexagon, section_polygon(Params{}));
  w.end_array().end_object();
  return w.take();
}

// Warnings about --forme go to standard error.
void startup(CommandContext&, shell::Invocation& call) { call.reply.json(startup_reply(own_arguments(), stderr)); }

}  // namespace vibrel
