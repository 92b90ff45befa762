#include <gtest/gtest.h>

#include <cstdio>

#include "app/commands.hpp"
#include "app/host_test_support.hpp"
#include "app/params_arg.hpp"
#include "app/host_test_support.hpp"
#include "config/version.hpp"
#include "physics/model/params_json.hpp"

namespace vibrel {
namespace {

struct Started {
  nlohmann::json reply;
  std::string warnings;
};

Started start_with(std::vector<std::string> args) {
  args.insert(args.begin(), "vibrel-sim");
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
    EXPECT_EQ(started.reply["initial"]["form"], c.form) << (c.args.empty() ? "" : c.args.back());
    EXPECT_EQ(started.warnings, c.warning);
  }
}

TEST(Startup, ReplyRecord) {
  auto r = start_with({}).reply;
  std::vector<std::string> keys;
  auto ordered = nlohmann::ordered_json::parse(startup_reply({"x"}, stderr));
  for (auto it = ordered.begin(); it != ordered.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"initial", "version", "fixations", "materials", "icons"}));
  EXPECT_EQ(r["initial"], nlohmann::json::parse(params_compact_text(Params{})));
  EXPECT_EQ(r["version"], program_version);
  ASSERT_EQ(r["fixations"].size(), 5u);
  EXPECT_EQ(r["fixations"][2], nlohmann::json::parse(R"(["encastré – appuyé","EA",["clamped","pinned"]])"));
  ASSERT_EQ(r["materials"].size(), 7u);
  EXPECT_EQ(r["materials"][0]["name"], "acier");
  EXPECT_EQ(r["materials"][6]["name"], "aluminium");
  const std::pair<const char*, std::size_t> icons[] = {{"Round", 64},    {"RoundFlat", 65}, {"Ellipse", 64},
                                                        {"Stadium", 66},  {"Regular", 8},    {"Rectangle", 4},
                                                        {"Trapezoid", 4}, {"Triangle", 3},   {"Hexagon", 6}};
  ASSERT_EQ(r["icons"].size(), 9u);
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(r["icons"][i]["shape"], icons[i].first);
    EXPECT_EQ(r["icons"][i]["pts"].size(), icons[i].second) << icons[i].first;
    EXPECT_FALSE(r["icons"][i]["name"].get<std::string>().empty());
  }
  EXPECT_EQ(r["icons"][5]["pts"][0], nlohmann::json::parse("[0,0]"));
}

TEST(ParamsArg, SizesFromOutsideAreBounded) {
  struct Case {
    const char* json;
    const char* reason;  // empty: accepted
  };
  const Case cases[] = {
      {R"({"sound_seconds":60})", ""},
      {R"({"sound_seconds":60.5})", "durée du son de 60.5 s : au plus 60 s"},
      {R"({"high_pass":[true,1000,16]})", ""},
      {R"({"high_pass":[true,1000,17]})", "ordre 17 du filtre passe-haut : au plus 16"},
      {R"({"low_pass":[true,8000,1000000]})", "ordre 1000000 du filtre passe-bas : au plus 16"},
      {R"({"fe_elements":2000})", ""},
      {R"({"fe_elements":2001})", "2001 éléments finis : au plus 2000"},
      {R"({"modes":64})", ""},
      {R"({"modes":65})", "65 modes : au plus 64"},
  };
  for (const auto& c : cases) {
    const Result<Params> p = decode_params_arg(nlohmann::json::parse(c.json));
    EXPECT_EQ(p.ok(), *c.reason == '\0') << c.json;
    EXPECT_EQ(p.ok() ? "" : p.error(), c.reason) << c.json;
  }
}

}  // namespace
}  // namespace vibrel
