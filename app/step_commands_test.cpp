/*
 * Drives the STEP import and join commands through a test host, as the page would. `open_step`
 * takes a file chosen through a scripted dialog and replies with its curves, join proposals and
 * bodies. `join_step` turns chosen curve ids into one centreline resampled in equal steps. The
 * host keeps the curves of the last wire file opened, so each test opens a file before it joins.
 * Later opens that fail, are cancelled or hold a solid leave those curves in place. Files come
 * from the fixtures or are written here as millimetre STEP text, and refusals are checked by their
 * exact reply text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>

#include "app/host_test_support.hpp"
#include "app/temp_folder_test_support.hpp"
#include "physics/step/step_text_test_support.hpp"

namespace vibrel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using step_test::cat;
using testing::TestHost;
using testing::write_file;

// The tables below append this tail to the file-level error when a file has neither wire curves
// nor a vibrel body.
const char* const kNoVibrelTail =
    ", ni vibrel tourné dans un solide de révolution (un corps élancé, de section convexe, libre à un bout)";

// A fresh folder for one test's files.
fs::path test_folder(const std::string& name) {
  const fs::path folder = fs::path(::testing::TempDir()) / cat({"vibrel-step-", name});
  // Removing the folder first keeps files from an earlier run out of this test; nothing here
  // removes it afterwards.
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Fixtures are read in place from the source tree, so the reply's name is the fixture's own file
// name.
fs::path fixture_path(const std::string& name) { return cat({VIBREL_SOURCE_DIR, "/physics/step/testdata/", name}); }

// Opens `path` through the dialog, as the page's "Importer" does.
testing::Answer open(TestHost& host, const fs::path& path) {
  // The dialog is scripted before the call, so `open_step` gets `path` as soon as it asks the
  // shell for a file.
  host.shell.script_dialogs({path});
  return host.call("open_step");
}

// Returns the centreline as an array of [x, y, z] points, or null on refusal, with the reply text
// stored in `error` when one is given.
json join(TestHost& host, const std::vector<std::uint64_t>& ids, bool reverse, std::string* error = nullptr) {
  auto answer = host.call_with("join_step", json{{"ids", ids}, {"reverse", reverse}});
  if (!answer.ok()) {
    if (error) *error = answer.body.data;
    return nullptr;
  }
  return json::parse(answer.body.data);
}

double length_of(const json& points) {
  double length = 0;
  // Starting at 1 makes an empty or one-point list give 0.
  for (std::size_t i = 1; i < points.size(); ++i) {
    double d2 = 0;
    for (int k = 0; k < 3; ++k) d2 += std::pow(points[i][k].get<double>() - points[i - 1][k].get<double>(), 2);
    length += std::sqrt(d2);
  }
  return length;
}

// A millimetre file whose polylines have the given numbers of vertices, on a
// straight line 0.1 mm apart, one polyline per 10 mm of height.
std::string polylines_file(const std::vector<int>& counts) {
  // Entity #1 sets millimetres, and points start at #10. Each polyline takes the id right after
  // its own points, so for counts {2, 3} the points are #10–#11, then polyline #12, points
  // #13–#15, polyline #16 and the set #17.
  std::string body = "#1=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));";
  std::string members;
  int next = 10;
  for (std::size_t c = 0; c < counts.size(); ++c) {
    std::string vertices;
    for (int i = 0; i < counts[c]; ++i) {
      // Vertex i of polyline c lies at x = 0.1·i, y = 10·c.
      body += fmt::format("#{}=CARTESIAN_POINT('',({},{},0.));", next, 0.1 * i, 10.0 * static_cast<double>(c));
      vertices += fmt::format("{}#{}", i ? "," : "", next++);
    }
    body += fmt::format("#{}=POLYLINE('',({}));", next, vertices);
    members += fmt::format("{}#{}", c ? "," : "", next++);
  }
  // The curve set takes the next free id and lists every polyline.
  return step_test::file_with(body + fmt::format("#{}=GEOMETRIC_CURVE_SET('',({}));", next, members));
}

TEST(StepCommands, CurvesReachThePageThinnedAndStayWholeForJoining) {
  TestHost host;
  const fs::path file = write_file(test_folder("thinned") / "lignes.stp", polylines_file({400, 401, 402, 800}));
  auto answer = open(host, file);
  ASSERT_TRUE(answer.ok()) << answer.body.data;
  const json reply = json::parse(answer.body.data);
  EXPECT_EQ(reply["name"], "lignes.stp");
  EXPECT_TRUE(reply["bodies"].empty());
  const struct {
    int vertices;
    std::size_t sent;
  } table[] = {{400, 400}, {401, 201}, {402, 202}, {800, 401}};
  ASSERT_EQ(reply["curves"].size(), 4u);
  for (std::size_t c = 0; c < 4; ++c) {
    const json& curve = reply["curves"][c];
    // The full length is 0.1 mm per gap, e.g. 79.9 mm for 800 vertices.
    const double full = 0.1 * (table[c].vertices - 1);
    SCOPED_TRACE(table[c].vertices);
    EXPECT_EQ(curve["pts"].size(), table[c].sent);
    EXPECT_EQ(curve["pts"].front(), json::array({0.0, 10.0 * static_cast<double>(c), 0.0}));
    // The last vertex still arrives, and `length` matches every vertex even where fewer were sent.
    EXPECT_NEAR(curve["pts"].back()[0].get<double>(), full, 1e-9);
    EXPECT_NEAR(curve["length"].get<double>(), full, 1e-9);
    EXPECT_EQ(curve["smooth"], true);
  }
  // The join works on all 800 points: 79.9 mm in 160 steps of 0.499375 mm.
  const json line = join(host, {reply["curves"][3]["id"].get<std::uint64_t>()}, false);
  // 79.9 / 0.5 = 159.8 rounds up to 160 steps, the fewest that keep each step at most 0.5 mm,
  // hence 161 points.
  ASSERT_EQ(line.size(), 161u);
  EXPECT_NEAR(line[1][0].get<double>(), 79.9 / 160, 1e-9);
  EXPECT_NEAR(line[160][0].get<double>(), 79.9, 1e-9);
}

TEST(StepCommands, TangentWireJoinsAndRefusalsPassThroughUnchanged) {
  TestHost host;
  auto answer = open(host, fixture_path("tangent_wire_ap214_mm.step"));
  ASSERT_TRUE(answer.ok()) << answer.body.data;
  const json reply = json::parse(answer.body.data);
  EXPECT_EQ(reply["name"], "tangent_wire_ap214_mm.step");
  ASSERT_EQ(reply["curves"].size(), 3u);
  // Each member alone, longest first (60 mm line, quarter circle of 30 mm
  // radius, 40 mm line), the first line turned so that its free end is the
  // heel, then the whole chain.
  EXPECT_EQ(reply["proposals"], json::parse(R"([{"ids":[31],"reverse":false},{"ids":[23],"reverse":false},
      {"ids":[16],"reverse":true},{"ids":[16,23,31],"reverse":false}])"));

  // 40 + 15π + 60 mm, the arc sampled as a polygon, in 295 equal steps of
  // at most 0.5 mm; the first step lies on the straight heel.
  const json line = join(host, {16, 23, 31}, false);
  // 147.12 / 0.5 = 294.24 rounds up to 295 steps, so there are 296 points.
  ASSERT_EQ(line.size(), 296u);
  EXPECT_NEAR(length_of(line), 147.12, 0.005);
  // The first step times 295 equals the whole length only if the steps are equal along the path.
  EXPECT_NEAR(295 * length_of(json::array({line[0], line[1]})), 147.12, 0.005);
  EXPECT_EQ(line.front(), json::array({0.0, 0.0, 0.0}));
  const json reversed = join(host, {16, 23, 31}, true);
  // Reversed, the line starts at the far end of the chain and finishes at the origin.
  EXPECT_EQ(reversed.front(), json::array({70.0, 90.0, 0.0}));
  EXPECT_EQ(reversed.back(), json::array({0.0, 0.0, 0.0}));

  const struct {
    std::vector<std::uint64_t> ids;
    const char* error;
  } refusals[] = {
      {{}, "aucune courbe choisie"},
      {{16, 99}, "courbe #99 absente du fichier"},
  };
  // Each refusal returns null, and the reply carries the exact message.
  for (const auto& r : refusals) {
    std::string error;
    EXPECT_TRUE(join(host, r.ids, false, &error).is_null());
    EXPECT_EQ(error, r.error);
  }
  // Ids given as a string instead of an array fail to decode.
  auto undecodable = host.call_with("join_step", json{{"ids", "16"}, {"reverse", false}});
  EXPECT_FALSE(undecodable.ok());

  // Opening this file replaces the curves held for joining. Its #16 and #23 meet at 90°, so the
  // join is refused.
  ASSERT_TRUE(open(host, fixture_path("polyline_ap214_mm.step")).ok());
  std::string error;
  EXPECT_TRUE(join(host, {16, 23}, false, &error).is_null());
  EXPECT_EQ(error, "angle de 90.0° entre #23 et les courbes voisines : le raccord doit être tangent");
}

// A millimetre file of `count` lines, each 1 mm long, end to end along x.
std::string segments_file(int count) {
  // Entities #2 and #3 give one unit vector along x, shared by every line.
  std::string body = "#1=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));#2=DIRECTION('',(1.,0.,0.));"
                     "#3=VECTOR('',#2,1.);";
  std::string members;
  for (int i = 0; i < count; ++i) {
    // Point i takes the even id 10 + 2i and its line the odd id 11 + 2i. So the lines are #11,
    // #13, #15 and so on, which the join below uses.
    body += fmt::format("#{}=CARTESIAN_POINT('',({}.,0.,0.));#{}=LINE('',#{},#3);", 10 + 2 * i, i, 11 + 2 * i, 10 + 2 * i);
    members += fmt::format("{}#{}", i ? "," : "", 11 + 2 * i);
  }
  // Id #9 is free because every other entity starts at #10.
  return step_test::file_with(body + fmt::format("#9=GEOMETRIC_CURVE_SET('',({}));", members));
}

TEST(StepCommands, ProposalsOrWhyThereAreNone) {
  TestHost host;
  // A 120-degree arc of radius 50 mm written as one rational spline span.
  auto answer = open(host, fixture_path("rational_arc_ap214_mm.step"));
  ASSERT_TRUE(answer.ok()) << answer.body.data;
  json reply = json::parse(answer.body.data);
  ASSERT_EQ(reply["curves"].size(), 1u);
  EXPECT_EQ(reply["curves"][0]["smooth"], true);
  EXPECT_EQ(reply["proposals"], json::parse(R"([{"ids":[16],"reverse":false}])"));
  EXPECT_EQ(reply["proposals_refused"], "");
  // The expected arc length is 50 · 2π / 3 ≈ 104.72 mm.
  EXPECT_NEAR(length_of(join(host, {16}, false)), 50 * 2 * std::numbers::pi / 3, 0.001);

  // One tangent chain of 400 curves: too many to search.
  answer = open(host, write_file(test_folder("segments") / "segments.stp", segments_file(400)));
  ASSERT_TRUE(answer.ok()) << answer.body.data;
  reply = json::parse(answer.body.data);
  ASSERT_EQ(reply["curves"].size(), 400u);
  EXPECT_TRUE(reply["proposals"].empty());
  // 400 curves exceed the limit of 256, so no proposals are made, yet the curves can still be
  // joined.
  EXPECT_EQ(reply["proposals_refused"], "trop de courbes lisses pour proposer une ligne moyenne (400, au plus 256)");
  // The first three unit lines make 3 mm.
  EXPECT_NEAR(length_of(join(host, {11, 13, 15}, false)), 3.0, 1e-9);
}

TEST(StepCommands, HeelBarGivesItsVibrelBothWaysAndItsSupport) {
  TestHost host;
  auto answer = open(host, fixture_path("rect_bar_heel_nopcurve_ap214_mm.step"));
  ASSERT_TRUE(answer.ok()) << answer.body.data;
  const json reply = json::parse(answer.body.data);
  EXPECT_TRUE(reply["curves"].empty());
  EXPECT_TRUE(reply["proposals"].empty());
  EXPECT_EQ(reply["proposals_refused"], "");
  ASSERT_EQ(reply["bodies"].size(), 2u);
  // A 4 x 4 mm bar from 48 to 52 mm about the axis over a quarter turn, held
  // at its 90° end by the heel block, which is no vibrel.
  const json& bar = reply["bodies"][0];
  // Radius 50 is the middle of 48 to 52 mm.
  EXPECT_NEAR(bar["radius"].get<double>(), 50.0, 1e-9);
  EXPECT_NEAR(bar["start"].get<double>(), 0.0, 1e-9);
  EXPECT_NEAR(bar["sweep"].get<double>(), std::numbers::pi / 2, 1e-9);
  EXPECT_EQ(bar["reverse"], true);
  ASSERT_EQ(bar["gong"].size(), 2u);
  const struct {
    std::array<double, 3> heel, tip;
  } ends[] = {{{50, 0, 0}, {0, 50, 0}}, {{0, -50, 0}, {50, 0, 0}}};
  for (std::size_t side = 0; side < 2; ++side) {
    const json& line = bar["gong"][side]["centreline"];
    // 25π mm in 158 steps of at most 0.5 mm.
    ASSERT_EQ(line.size(), 159u);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(line.front()[k].get<double>(), ends[side].heel[k], 1e-9);
      EXPECT_NEAR(line.back()[k].get<double>(), ends[side].tip[k], 1e-9);
    }
    EXPECT_NEAR(length_of(line), 25 * std::numbers::pi, 0.001);
    // Every point has |x| = |y| = 2, so the section holds only the corners of the 4 × 4 mm square.
    for (const json& p : bar["gong"][side]["section"]) {
      EXPECT_NEAR(std::abs(p[0].get<double>()), 2.0, 1e-9);
      EXPECT_NEAR(std::abs(p[1].get<double>()), 2.0, 1e-9);
    }
  }
  // The second body is the heel block and carries no vibrel.
  EXPECT_TRUE(reply["bodies"][1]["gong"].is_null());
}

// Kilometres where the files say millimetres.
std::string in_kilometres(const std::string& fixture) {
  std::string text = step_test::fixture(fixture);
  // 24 is the length of the millimetre unit text. If the fixture lacked it, `find` would return
  // npos and `replace` would throw std::out_of_range.
  text.replace(text.find("SI_UNIT(.MILLI.,.METRE.)"), 24, "SI_UNIT(.KILO.,.METRE.)");
  return text;
}

TEST(StepCommands, AbsurdSizesFromTheFileBecomeErrorReplies) {
  TestHost host;
  const fs::path folder = test_folder("absurd");
  // The tangent wire over 147 km: at 0.5 mm the line would be 294 million points.
  ASSERT_TRUE(open(host, write_file(folder / "fil.step", in_kilometres("tangent_wire_ap214_mm.step"))).ok());
  std::string error;
  EXPECT_TRUE(join(host, {16, 23, 31}, false, &error).is_null());
  // `rfind` at position 0 checks only that the reply starts with this prefix.
  EXPECT_EQ(error.rfind("ligne moyenne de 147123", 0), 0u) << error;
  // The heel bar over 79 km.
  auto solid = open(host, write_file(folder / "barre.step", in_kilometres("rect_bar_heel_nopcurve_ap214_mm.step")));
  EXPECT_FALSE(solid.ok());
  // The refusal is prefixed with the file name, as every open error here is.
  EXPECT_EQ(solid.body.data.rfind("barre.step : ", 0), 0u) << solid.body.data;
}

TEST(StepCommands, FilesWithNeitherCurvesNorVibrelFailWithTheCurvesText) {
  TestHost host;
  const fs::path folder = test_folder("neither");
  const struct {
    fs::path file;
    std::string error;
  } table[] = {
      {write_file(folder / "notes.step", "Ceci n'est pas une géométrie.\n"),
       cat({"notes.step : ce n'est pas un fichier STEP (ISO 10303-21)", kNoVibrelTail})},
      // A 60° stub of a bar: far too short for its section to ring.
      {fixture_path("rect_stub60_nopcurve_ap214_mm.step"),
       cat({"rect_stub60_nopcurve_ap214_mm.step : aucune courbe filaire dans ce fichier", kNoVibrelTail})},
  };
  // Both files fail with the curves message followed by the shared tail.
  for (const auto& row : table) {
    auto answer = open(host, row.file);
    EXPECT_FALSE(answer.ok());
    EXPECT_EQ(answer.body.data, row.error);
  }
}

TEST(StepCommands, DialogStartsWhereTheLastChoiceWasEvenWhenItFailed) {
  TestHost host;
  const fs::path folder = test_folder("unreadable");
  // A directory named like a STEP file.
  fs::create_directory(folder / "dossier.step");
  // The byte 0xE9 alone is not valid UTF-8.
  write_file(folder / "caf\xE9.step", "pas STEP");
  // A named pipe, whose open would wait for a writer.
  ASSERT_EQ(::mkfifo((folder / "tube.step").c_str(), 0600), 0);
  const struct {
    fs::path file;
    std::string error;
  } table[] = {
      {folder / "absent.step", "absent.step : No such file or directory"},
      {folder / "dossier.step", "dossier.step : Is a directory"},
      // Neither waits for a writer nor reads without end.
      {folder / "tube.step", "tube.step : pas un fichier ordinaire (tube, périphérique ou socket)"},
      {"/dev/zero", "zero : pas un fichier ordinaire (tube, périphérique ou socket)"},
      // The name is text: a byte that is not UTF-8 becomes U+FFFD.
      {folder / "caf\xE9.step", cat({"caf\xEF\xBF\xBD.step : ce n'est pas un fichier STEP (ISO 10303-21)", kNoVibrelTail})},
  };
  for (const auto& row : table) {
    auto answer = open(host, row.file);
    EXPECT_FALSE(answer.ok());
    EXPECT_EQ(answer.body.data, row.error);
  }
  // A cancelled dialog makes the reply the text "null" rather than an error.
  host.shell.script_dialogs({std::nullopt});
  EXPECT_EQ(host.call("open_step").body.data, "null");
  const auto asked = host.shell.dialogs_asked();
  ASSERT_EQ(asked.size(), std::size(table) + 1);
  // The first dialog has no start folder. The last starts in the folder of the last choice,
  // although every choice failed.
  EXPECT_EQ(asked[0].start_folder, std::nullopt);
  const shell::FileDialog& last = asked.back();
  EXPECT_EQ(last.start_folder, folder);
  EXPECT_EQ(last.kind, shell::FileDialog::Kind::Open);
  EXPECT_EQ(last.title, "Importer une géométrie");
  ASSERT_TRUE(last.filter);
  EXPECT_EQ(last.filter->name, "Fichier STEP (AP214, AP242)");
  // Both cases of each extension are listed.
  EXPECT_EQ(last.filter->extensions, (std::vector<std::string>{"stp", "step", "STP", "STEP"}));
}

TEST(StepCommands, OversizedFileIsRefusedUnread) {
  TestHost host;
  // Sparse: the file claims 256 MiB and one byte without taking the room.
  const fs::path file = test_folder("oversized") / "énorme.step";
  write_file(file, "");
  // 256 << 20 is 268,435,456 bytes, and one more byte is over the limit. `resize_file` makes the
  // file sparse, so no disk space is used.
  fs::resize_file(file, (std::uintmax_t{256} << 20) + 1);
  auto answer = open(host, file);
  EXPECT_FALSE(answer.ok());
  EXPECT_EQ(answer.body.data, "énorme.step : fichier trop gros pour une géométrie (plus de 256 Mo)");
  // Removed so the large file does not stay in the temp folder.
  fs::remove(file);
}

TEST(StepCommands, CancelFailureAndSolidLeaveTheLastWireCurves) {
  TestHost host;
  const fs::path folder = test_folder("keep");
  ASSERT_TRUE(open(host, fixture_path("tangent_wire_ap214_mm.step")).ok());
  // A cancelled dialog, then an open that fails, then a solid: none of these should drop the
  // wire's curves.
  host.shell.script_dialogs({std::nullopt});
  EXPECT_EQ(host.call("open_step").body.data, "null");
  EXPECT_FALSE(open(host, folder / "absent.step").ok());
  auto solid = open(host, fixture_path("rect_bar_heel_nopcurve_ap214_mm.step"));
  ASSERT_TRUE(solid.ok()) << solid.body.data;
  EXPECT_TRUE(json::parse(solid.body.data)["curves"].empty());
  // The join still sees the tangent wire's three curves.
  EXPECT_NEAR(length_of(join(host, {16, 23, 31}, false)), 147.12, 0.005);
}

TEST(StepCommands, FileIsReadOffTheCallersThread) {
  TestHost host;
  host.shell.script_dialogs({fixture_path("tangent_wire_ap214_mm.step")});
  auto promise = std::make_shared<std::promise<std::thread::id>>();
  // The reply callback records the thread that answers.
  shell::Reply reply([promise](shell::ReplyBody) { promise->set_value(std::this_thread::get_id()); });
  // `on_command` is called directly, not through host.call, so the answering thread can be seen.
  host.application.on_command(host.shell, shell::Invocation{"open_step", json::object(), "main", reply});
  auto answered_on = promise->get_future();
  // The 20 s limit makes a hung read fail instead of blocking the test.
  ASSERT_EQ(answered_on.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_NE(answered_on.get(), std::this_thread::get_id());
}

}  // namespace
}  // namespace vibrel
