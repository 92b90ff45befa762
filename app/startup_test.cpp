/*
 * Checks the startup reply built from chosen command lines: how --forme picks the initial form and
 * what it warns, the default settings, and the order and content of the reply's fields. A further
 * test bounds the sizes that decode_params_arg accepts, including point lists that are counted
 * before their points are read. start_with captures the warnings in a temporary file that it reads
 * back after the call.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "app/commands.hpp"
#include "app/host_test_support.hpp"
#include "app/params_arg.hpp"
#include "config/version.hpp"
#include "physics/model/params_json.hpp"

namespace vibrel {
namespace {

struct Started {
  nlohmann::json reply;
  std::string warnings;
};

Started start_with(std::vector<std::string> args) {
  // startup_reply skips args[0] as the program name, so a name is put first.
  args.insert(args.begin(), "vibrel-sim");
  // tmpfile gives a real FILE* that can be written by fprintf, rewound and read back.
  std::FILE* err = std::tmpfile();
  Started out{nlohmann::json::parse(startup_reply(args, err)), {}};
  std::rewind(err);
  char buf[256];
  while (std::fgets(buf, sizeof buf, err)) out.warnings += buf;
  std::fclose(err);
  return out;
}

TEST(Startup, FormeOptionChoosesTheForm) {
  struct Case {
    std::vector<std::string> args;
    const char* form;
    const char* warning;
  };
  // Values are compared after lowering, so case and accents in the value don't matter. The option
  // name itself is not lowered, and only the first --forme is read.
  const Case cases[] = {
      {{}, "Straight", ""},
      {{"--forme", "ARC"}, "Arc", ""},
      {{"--forme", "Arc"}, "Arc", ""},
      {{"--forme", "arc"}, "Arc", ""},
      {{"--forme", "HÉLICE"}, "Helix", ""},
      {{"--forme", "Helice"}, "Helix", ""},
      {{"--forme", "hélice"}, "Helix", ""},
      {{"--forme", "spirale"}, "Spiral", ""},
      {{"--forme", "poutre"}, "Straight", ""},
      {{"--forme", "Cercle"}, "Straight", "--forme Cercle: unknown shape, opening the straight gong\n"},
      {{"--forme"}, "Straight", ""},
      {{"--forme=arc"}, "Straight", ""},
      {{"--FORME", "arc"}, "Straight", ""},
      {{"--forme", "arc", "--forme", "helix"}, "Arc", ""},
  };
  for (const auto& c : cases) {
    auto started = start_with(c.args);
    // The last argument labels a failing case.
    EXPECT_EQ(started.reply["initial"]["form"], c.form) << (c.args.empty() ? "" : c.args.back());
    EXPECT_EQ(started.warnings, c.warning);
  }
}

// The settings the page opens with, as it receives them.
TEST(Startup, InitialSettingsAreTheDefaults) {
  // Each expected field is checked by name, so this test doesn't depend on the record's field
  // order.
  const nlohmann::json initial = start_with({}).reply["initial"];
  const std::pair<const char*, nlohmann::json> fields[] = {
      {"shape", "Hexagon"},
      {"form", "Straight"},
      {"fixation", 0},  // clamped at the heel, free at the tip
      {"length_mm", 90},
      {"regular_n", 8},
      {"fe_elements", 96},
      {"modes", 12},
      {"cut_rank", 4},
      {"target_hz", 1788},
      {"anim_mode", nullptr},
      {"high_pass", {false, 1000, 2}},
      {"low_pass", {false, 8000, 2}},
      {"custom", {{"e", 2e11}, {"rho", 7850}, {"nu", 0.3}, {"alpha", 1.2e-5}, {"c", 490}, {"k", 50}, {"eta", 1e-4}}},
      {"section_pts", nlohmann::json::array()},
      {"imported", nlohmann::json::array()},
      {"excluded", nlohmann::json::array()},
  };
  for (const auto& [name, value] : fields) EXPECT_EQ(initial[name], value) << name;
}

TEST(Startup, ReplyRecord) {
  auto r = start_with({}).reply;
  std::vector<std::string> keys;
  // nlohmann::json sorts its keys, so the field order is taken from a separate reply parsed as
  // ordered_json.
  auto ordered = nlohmann::ordered_json::parse(startup_reply({"x"}, stderr));
  for (auto it = ordered.begin(); it != ordered.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"initial", "version", "fixations", "materials", "icons"}));
  EXPECT_EQ(r["initial"], nlohmann::json::parse(params_compact_text(Params{})));
  EXPECT_EQ(r["version"], program_version);
  ASSERT_EQ(r["fixations"].size(), 5u);
  // Fixation code 2 lists its display name, its abbreviation, then the clamped heel and pinned
  // tip.
  EXPECT_EQ(r["fixations"][2], nlohmann::json::parse(R"(["encastré – appuyé","EA",["clamped","pinned"]])"));
  ASSERT_EQ(r["materials"].size(), 7u);
  EXPECT_EQ(r["materials"][0]["name"], "acier");
  EXPECT_EQ(r["materials"][6]["name"], "aluminium");
  // These are the expected point counts per icon, in the order the reply lists them.
  const std::pair<const char*, std::size_t> icons[] = {{"Round", 64},    {"RoundFlat", 65}, {"Ellipse", 64},
                                                        {"Stadium", 66},  {"Regular", 8},    {"Rectangle", 4},
                                                        {"Trapezoid", 4}, {"Triangle", 3},   {"Hexagon", 6}};
  ASSERT_EQ(r["icons"].size(), 9u);
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(r["icons"][i]["shape"], icons[i].first);
    EXPECT_EQ(r["icons"][i]["pts"].size(), icons[i].second) << icons[i].first;
    EXPECT_FALSE(r["icons"][i]["name"].get<std::string>().empty());
  }
  // The rectangle's first point is the origin.
  EXPECT_EQ(r["icons"][5]["pts"][0], nlohmann::json::parse("[0,0]"));
}

TEST(ParamsArg, SizesFromOutsideAreBounded) {
  struct Case {
    nlohmann::json params;
    std::string reason;  // empty: accepted
  };
  const Case cases[] = {
      {{{"sound_seconds", 60}}, ""},
      {{{"sound_seconds", 60.5}}, "durée du son de 60.5 s : au plus 60 s"},
      {{{"high_pass", {true, 1000, 16}}}, ""},
      {{{"high_pass", {true, 1000, 17}}}, "ordre 17 du filtre passe-haut : au plus 16"},
      {{{"low_pass", {true, 8000, 1000000}}}, "ordre 1000000 du filtre passe-bas : au plus 16"},
      {{{"fe_elements", 2000}}, ""},
      {{{"fe_elements", 2001}}, "2001 éléments finis : au plus 2000"},
      {{{"modes", 64}}, ""},
      {{{"modes", 65}}, "65 modes : au plus 64"},
      // Built with as many sides as the finest regular outline has.
      {{{"shape", "Regular"}, {"regular_n", 100000}}, ""},
  };
  // The decoder's text, empty when the record was accepted.
  auto reason_for = [](const nlohmann::json& params) {
    const Result<Params> p = decode_params_arg(params);
    return p.ok() ? std::string() : p.error();
  };
  auto check = [&](const nlohmann::json& params, const std::string& expected) {
    EXPECT_EQ(reason_for(params), expected) << params.dump().substr(0, 60);
  };
  // Each case gives a single field, so its text alone decides the result.
  for (const auto& c : cases) check(c.params, c.reason);

  // Lists of points are counted before they are read: one more than the
  // limit is refused with its text, as many as the limit go on to be read
  // (and nulls are then refused as points).
  struct Points {
    const char* field;
    std::size_t limit;
    const char* reason;
  };
  const Points lists[] = {
      // As long a centre line as the STEP import makes.
      {"imported", 1'000'001, "ligne moyenne importée de 1000002 points : au plus 1000001"},
      // As many as a regular outline.
      {"section_pts", 256, "section importée de 257 points : au plus 256"},
  };
  // The defaults are parsed as ordered_json so the record built by position below follows the
  // fields' order.
  const auto defaults = nlohmann::ordered_json::parse(params_compact_text(Params{}));
  auto nulls = [](std::size_t count) {
    nlohmann::json list = nlohmann::json::array();
    list.get_ref<nlohmann::json::array_t&>().resize(count);
    return list;
  };
  for (const auto& l : lists) {
    // A list of exactly the limit passes the count and is then refused for its null points, so its
    // text is not the count's text.
    const std::string at_limit = reason_for({{l.field, nulls(l.limit)}});
    EXPECT_FALSE(at_limit.empty());
    EXPECT_EQ(at_limit.find("points : au plus"), std::string::npos) << at_limit;
    // One point over the limit gives the count's text.
    EXPECT_EQ(reason_for({{l.field, nulls(l.limit + 1)}}), l.reason);
  }
  // By position, the section's list is found in its place.
  nlohmann::json by_position = nlohmann::json::array();
  for (const auto& [name, value] : defaults.items()) {
    // Every field keeps its default value in its place, except section_pts, which becomes 257
    // nulls.
    by_position.push_back(name == "section_pts" ? nulls(257) : nlohmann::json(value));
  }
  EXPECT_EQ(reason_for(by_position), "section importée de 257 points : au plus 256");
  // 256 points of [1, 2] are accepted, so the limit itself is allowed.
  const nlohmann::json round(std::vector<nlohmann::json>(256, {1, 2}));
  EXPECT_EQ(reason_for({{"section_pts", round}}), "");
}

}  // namespace
}  // namespace vibrel
