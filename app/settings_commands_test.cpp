#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/commands.hpp"
#include "app/host_test_support.hpp"
#include "app/settings_file.hpp"
#include "app/temp_folder_test_support.hpp"
#include "app/host_test_support.hpp"
#include "config/version.hpp"
#include "physics/model/params_json.hpp"

namespace vibrel {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using testing::Answer;
using testing::read_file;
using testing::TempFolder;
using testing::TestHost;
using testing::write_file;

Answer save(TestHost& host, const Params& p, std::optional<fs::path> answer, const std::string& file_stamp = "2025-03-07_091502") {
  host.shell.script_dialogs({std::move(answer)});
  json args{{"params", params_to_json(p)}, {"stamp", file_stamp}};
  return host.call_with("save_params", args);
}

Answer open(TestHost& host, std::optional<fs::path> answer) {
  host.shell.script_dialogs({std::move(answer)});
  return host.call("open_params");
}

std::optional<Params> opened_params(const Answer& a) {
  if (!a.ok()) return std::nullopt;
  Result<Params> params = params_from_value(json::parse(a.body.data));
  if (!params) return std::nullopt;
  return std::move(*params);
}

TEST(SettingsCommands, SavedSettingsOpenAsTheSameRecordForEveryFormAndShape) {
  TempFolder temp{"settings"};
  TestHost host;
  std::vector<Params> records;
  for (Form form : {Form::Straight, Form::Arc, Form::Spiral, Form::Helix, Form::Imported}) {
    Params p;
    p.form = form;
    p.arc_angle_deg = 271.5;
    p.helix_pitch_mm = -0.3;
    records.push_back(p);
  }
  for (Shape shape : {Shape::Rectangle, Shape::Round, Shape::RoundFlat, Shape::Ellipse, Shape::Stadium,
                      Shape::Regular, Shape::Trapezoid, Shape::Triangle, Shape::Hexagon, Shape::Imported}) {
    Params p;
    p.shape = shape;
    p.round_d = 0.1 + 0.2;  // a value with no short decimal form
    records.push_back(p);
  }
  Params imported;
  imported.form = Form::Imported;
  imported.shape = Shape::Imported;
  imported.imported = {{0, 0, 0}, {10.5, -2.25, 1e-7}, {20, 3, 0}};
  imported.imported_from = "fil « courbe » 3.step";
  imported.import_scale = 25.4;
  imported.section_pts = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  imported.section_from = "tige.step";
  imported.anim_mode = 3;
  imported.excluded = {"EL1", "T2"};
  imported.gain = 0.3f;
  imported.high_pass = {true, 1234.5, 4};
  imported.custom = {2e11, 7850, 0.29, 1.2e-5, 5000, 0.9, 3e-4};
  imported.t = 1.25;
  imported.paused = true;
  imported.show_3d = false;
  records.push_back(imported);

  for (std::size_t i = 0; i < records.size(); ++i) {
    const fs::path file = temp.path / fmt::format("r{}.json", i);
    Answer saved = save(host, records[i], file);
    ASSERT_TRUE(saved.ok()) << saved.body.data;
    EXPECT_EQ(json::parse(saved.body.data), file.string());
    auto back = opened_params(open(host, file));
    ASSERT_TRUE(back) << i;
    EXPECT_EQ(*back, records[i]) << "record " << i;
  }
}

TEST(SettingsCommands, TheFileIsIndentedTwoSpacesPerLevelWithoutAFinalLineEnd) {
  TempFolder temp{"settings"};
  TestHost host;
  Params p;
  p.section_pts = {{0.5, 0}, {1, 2}};
  const fs::path file = temp.path / "vibrel.json";
  ASSERT_TRUE(save(host, p, file).ok());
  const std::string text = read_file(file);
  EXPECT_TRUE(text.starts_with("{\n"
                               "  \"document\": \"vibrel-sim : réglages\",\n"
                               "  \"software\": \"vibrel-app " +
                               std::string(program_version) +
                               "\",\n"
                               "  \"params\": {\n"
                               "    \"shape\": \"Hexagon\",\n"
                               "    \"rect\": [\n"
                               "      3,\n"
                               "      5\n"
                               "    ],\n"))
      << text.substr(0, 200);
  EXPECT_NE(text.find("\n    \"section_pts\": [\n      [\n        0.5,\n        0\n      ],\n      [\n"), std::string::npos);
  EXPECT_NE(text.find("\n    \"excluded\": [],\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("\n    \"paused\": false\n  }\n}")) << text.substr(text.size() - 60);
  EXPECT_EQ(json::parse(text)["params"].size(), kParamsFieldCount);
}

TEST(SettingsCommands, CancelledDialogsReplyEmptyTextAndNullAndKeepTheLastFolder) {
  TempFolder temp{"settings"};
  TestHost host;
  ASSERT_TRUE(save(host, Params{}, temp.path / "a.json").ok());
  Answer saved = save(host, Params{}, std::nullopt);
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(saved.body.data, "\"\"");
  Answer opened = open(host, std::nullopt);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened.body.data, "null");
  EXPECT_EQ(host.last_dir(), temp.path);
}

TEST(SettingsCommands, DialogsStartInTheFolderOfTheLastChoiceOfAnyDialog) {
  TempFolder temp{"settings"};
  TestHost host;
  fs::create_directories(temp.path / "b");
  ASSERT_TRUE(save(host, Params{}, temp.path / "a.json", "2025-03-07_091502").ok());
  ASSERT_TRUE(opened_params(open(host, temp.path / "a.json")));
  // A failed read still moves the starting folder.
  EXPECT_FALSE(open(host, temp.path / "b" / "missing.json").ok());
  // Another command's dialog answered last decides too.
  {
    std::lock_guard lock(host.app->last_dir_mutex);
    host.app->last_dir = temp.path / "elsewhere";
  }
  open(host, std::nullopt);
  const auto asked = host.shell.dialogs_asked();
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[0].kind, shell::FileDialog::Kind::Save);
  EXPECT_EQ(asked[0].title, "Enregistrer les réglages");
  ASSERT_TRUE(asked[0].filter);
  EXPECT_EQ(asked[0].filter->name, "Réglages vibrel-sim");
  EXPECT_EQ(asked[0].filter->extensions, std::vector<std::string>{"json"});
  EXPECT_EQ(asked[0].proposed_name, "vibrel-reglages-2025-03-07_091502.json");
  EXPECT_EQ(asked[0].start_folder, std::nullopt);
  EXPECT_EQ(asked[1].kind, shell::FileDialog::Kind::Open);
  EXPECT_EQ(asked[1].title, "Ouvrir des réglages");
  ASSERT_TRUE(asked[1].filter);
  EXPECT_EQ(asked[1].filter->name, "Réglages ou rapport vibrel-sim");
  EXPECT_EQ(asked[1].proposed_name, "");
  EXPECT_EQ(asked[1].start_folder, temp.path);
  EXPECT_EQ(asked[2].start_folder, temp.path);
  EXPECT_EQ(asked[3].start_folder, temp.path / "elsewhere");
  host.shell.script_dialogs({temp.path / "b" / "c.json"});
  host.call("save_params", R"({"params":{},"stamp":"x"})");
  EXPECT_EQ(host.last_dir(), temp.path / "b");
}

TEST(SettingsCommands, AReportSummaryOpensWithItsSettingsAndMissingFieldsTakeDefaults) {
  TempFolder temp{"settings"};
  TestHost host;
  // The shape of an exported report's summary, cut down to a few members.
  write_file(temp.path / "rapport.json", R"({
  "document": "Rapport de vibrel : géométrie et caractéristiques",
  "company": "QUIB",
  "software": "vibrel-app 0.0.10",
  "date": "7 mars 2025 à 09:15",
  "params": {
    "form": "Arc",
    "length_mm": 72.5,
    "target_hz": 1760.0
  },
  "summary": {"form": "arc de cercle", "mass_g": 0.21},
  "bending": [],
  "strike_response": null,
  "spectrum": [[100.0, -40.0]]
})");
  auto p = opened_params(open(host, temp.path / "rapport.json"));
  ASSERT_TRUE(p);
  Params expected;
  expected.form = Form::Arc;
  expected.length_mm = 72.5;
  expected.target_hz = 1760;
  EXPECT_EQ(*p, expected);
}

TEST(SettingsCommands, FilesThatHoldNoUsableSettingsAreRefusedWithTheirName) {
  TempFolder temp{"settings"};
  TestHost host;
  const struct {
    const char* name;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"liste.json", "[1, 2]", "liste.json : pas de réglages vibrel-sim dans ce fichier"},
      {"nombre.json", "42", "nombre.json : pas de réglages vibrel-sim dans ce fichier"},
      {"profond.json", std::string(200000, '[') + std::string(200000, ']'),
       "profond.json : pas de réglages vibrel-sim dans ce fichier"},
      {"autre.json", R"({"document": "autre"})", "autre.json : pas de réglages vibrel-sim dans ce fichier"},
      {"nul.json", R"({"params": null})",
       "nul.json : réglages illisibles (invalid type: null, expected struct Params)"},
      {"fixation.json", R"({"params": {"fixation": 7}})", "fixation.json : réglages illisibles (unknown fixation)"},
      {"bom.json", "\xEF\xBB\xBF{\"params\": {}}",
       "bom.json : pas du JSON (unexpected byte order mark at line 1 column 1)"},
      {"suite.json", "{\"params\": {}}\n}",
       "suite.json : pas du JSON (syntax error while parsing value - unexpected '}'; expected end of input at line 2 "
       "column 1)"},
      {"coupé.json", "{\"params\": {\"modes\": 6,",
       "coupé.json : pas du JSON (syntax error while parsing object key - unexpected end of input; expected string "
       "literal at line 1 column 24)"},
      {"octets.json", "{\"params\": {\"section_from\": \"\xC3\x28\"}}",
       "octets.json : stream did not contain valid UTF-8"},
      {"vide.json", "", "vide.json : pas du JSON (syntax error while parsing value - unexpected end of input; "
                        "expected '[', '{', or a literal at line 1 column 1)"},
      // The sizes a later analysis would allocate or loop over, bounded as
      // the page's own requests are.
      {"modes.json", R"({"params": {"modes": 100000}})", "modes.json : réglages illisibles (100000 modes : au plus 64)"},
      {"duree.json", R"({"params": {"sound_seconds": 1e9}})",
       "duree.json : réglages illisibles (durée du son de 1000000000 s : au plus 60 s)"},
      {"elements.json", R"({"params": {"fe_elements": 5000000}})",
       "elements.json : réglages illisibles (5000000 éléments finis : au plus 2000)"},
      {"filtre.json", R"({"params": {"low_pass": [true, 8000, 100000]}})",
       "filtre.json : réglages illisibles (ordre 100000 du filtre passe-bas : au plus 16)"},
  };
  for (const auto& c : cases) {
    write_file(temp.path / c.name, c.bytes);
    Answer a = open(host, temp.path / c.name);
    ASSERT_FALSE(a.ok()) << c.name;
    EXPECT_EQ(a.body.data, c.error);
  }
}

TEST(SettingsCommands, UnreadableAndOversizedFilesAreRefusedUnparsed) {
  TempFolder temp{"settings"};
  TestHost host;
  fs::create_directories(temp.path / "dossier.json");
  // Sparse: the size is refused before a byte is read.
  { std::ofstream(temp.path / "gros.json"); }
  fs::resize_file(temp.path / "gros.json", kMaxSettingsFileBytes + 1);
  const fs::path odd_name = temp.path / "r\xE9glages.json";  // Latin-1, not UTF-8
  const struct {
    fs::path path;
    const char* error;
  } cases[] = {
      {temp.path / "absent.json", "absent.json : No such file or directory"},
      {temp.path / "dossier.json", "dossier.json : Is a directory"},
      {temp.path / "gros.json", "gros.json : fichier trop grand (16777217 octets, au plus 16777216)"},
      {odd_name, "r\uFFFDglages.json : No such file or directory"},
  };
  for (const auto& c : cases) {
    Answer a = open(host, c.path);
    ASSERT_FALSE(a.ok()) << c.path;
    EXPECT_EQ(a.body.data, c.error);
  }
}

TEST(SettingsCommands, AFailedWriteReportsTheSystemMessageAndLeavesNothingBehind) {
  TempFolder temp{"settings"};
  TestHost host;
  write_file(temp.path / "fichier", "pas un dossier");
  Answer a = save(host, Params{}, temp.path / "fichier" / "r.json");
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(json::parse(a.body.data), "échec : Not a directory");
  EXPECT_EQ(read_file(temp.path / "fichier"), "pas un dossier");
  // The folder still becomes the next starting folder.
  EXPECT_EQ(host.last_dir(), temp.path / "fichier");

  // A target that cannot be replaced stays whole, and the hidden file that
  // was written beside it is removed.
  fs::create_directories(temp.path / "r.json");
  write_file(temp.path / "r.json" / "dedans", "garde");
  a = save(host, Params{}, temp.path / "r.json");
  EXPECT_EQ(json::parse(a.body.data), "échec : Is a directory");
  EXPECT_EQ(read_file(temp.path / "r.json" / "dedans"), "garde");
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(temp.path)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<fs::path>{"fichier", "r.json"}));

  // A good save over an existing file replaces it whole.
  write_file(temp.path / "ancien.json", std::string(100000, 'x'));
  ASSERT_TRUE(save(host, Params{}, temp.path / "ancien.json").ok());
  EXPECT_EQ(read_file(temp.path / "ancien.json"), settings_file_text(Params{}));
}

// A file name is any bytes on Linux: the path saved to comes back as JSON the
// page can parse, with U+FFFD for the byte that is not UTF-8.
TEST(SettingsCommands, APathThatIsNotUtf8ComesBackAsValidJson) {
  TempFolder temp{"settings"};
  TestHost host;
  Answer a = save(host, Params{}, temp.path / "r\xe9glages.json");
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(json::parse(a.body.data), (temp.path / "r\xef\xbf\xbdglages.json").string());
  EXPECT_EQ(read_file(temp.path / "r\xe9glages.json"), settings_file_text(Params{}));
}

TEST(SettingsCommands, ABadArgumentIsRefusedBeforeAnyDialog) {
  TestHost host;
  Answer a = host.call("save_params", R"({"params":{"modes":100000},"stamp":"x"})");
  EXPECT_FALSE(a.ok());
  a = host.call("save_params", R"({"params":{}})");
  EXPECT_FALSE(a.ok());
  EXPECT_TRUE(host.shell.dialogs_asked().empty());
}

}  // namespace
}  // namespace vibrel
