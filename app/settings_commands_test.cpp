/*
 * Drives save_params and open_params through a TestHost whose shell answers file dialogs from a
 * script. The tests check that saved files reopen as equal records, the file's layout, cancelled
 * dialogs, the folder each dialog starts in, the refusal messages, and that failed writes leave
 * the old file and nothing beside it. save and open queue one dialog answer and call the command,
 * and opened_params turns an answer back into Params. SmallDisk mounts a tiny ext4 image to give a
 * really full disk, and the test that needs it skips when it cannot be mounted.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/commands.hpp"
#include "app/host_test_support.hpp"
#include "app/ordinary_user_test_support.hpp"
#include "app/params_arg.hpp"
#include "app/settings_file.hpp"
#include "app/temp_folder_test_support.hpp"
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

// The queued answer is what the next dialog returns; nullopt plays the user cancelling. The stamp
// ends up in the proposed file name.
Answer save(TestHost& host, const Params& p, std::optional<fs::path> answer, const std::string& file_stamp = "2025-03-07_091502") {
  host.shell.script_dialogs({std::move(answer)});
  json args{{"params", params_to_json(p)}, {"stamp", file_stamp}};
  return host.call_with("save_params", args);
}

Answer open(TestHost& host, std::optional<fs::path> answer) {
  host.shell.script_dialogs({std::move(answer)});
  return host.call("open_params");
}

// Returns nullopt both for a rejected answer and for a body that is not a Params, so callers need
// one check.
std::optional<Params> opened_params(const Answer& a) {
  if (!a.ok()) return std::nullopt;
  Result<Params> params = params_from_value(json::parse(a.body.data));
  if (!params) return std::nullopt;
  return std::move(*params);
}

// One record per form and one per shape with non-default values, plus one record that sets nearly
// every kind of field, each saved and reopened.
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
    // 0.1 + 0.2 is 0.30000000000000004, so the saved text must keep all the digits needed to read
    // back the same double.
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
  // gain is a float, so the text written for 0.3f must read back as exactly the same float.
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
    // The successful save answer is the chosen path as a JSON string.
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
  // The expected opening follows the default record: document and software come first, then params
  // begins with its shape and rect members.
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
  // Every field is written, defaults included, so the params object has exactly kParamsFieldCount
  // members.
  EXPECT_EQ(json::parse(text)["params"].size(), kParamsFieldCount);
}

// After a save to a.json, a cancelled save answers the empty JSON string and a cancelled open
// answers null. Neither cancel changes the remembered folder.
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
    // last_dir is shared with other commands and guarded by its mutex; the test sets it as another
    // command's dialog would.
    std::lock_guard lock(host.app->last_dir_mutex);
    host.app->last_dir = temp.path / "elsewhere";
  }
  open(host, std::nullopt);
  const auto asked = host.shell.dialogs_asked();
  // Four dialogs were shown: the save, the open of a.json, the failed open and the cancelled open.
  // The first has no start folder because nothing was chosen before it.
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
  // Raw JSON arguments: an empty params object decodes to the default record, and only the folder
  // of the chosen path matters here.
  host.call("save_params", R"({"params":{},"stamp":"x"})");
  EXPECT_EQ(host.last_dir(), temp.path / "b");
}

// Report members other than params are ignored, and params fields the file lacks take their
// defaults.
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

// Each message starts with the file name. A top level that is not an object, or one without
// params, gives "pas de réglages"; params of the wrong form give "réglages illisibles"; text that
// does not parse gives "pas du JSON" with its position.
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
      // Values that do not fit their field: nothing of the file is taken.
      {"gain.json", R"({"params": {"length_mm": 60, "gain": 1e300}})",
       "gain.json : réglages illisibles (invalid value: floating point `1e+300`, expected f32 at `gain`)"},
      {"zoom.json", R"({"params": {"section_zoom": -3.5e38}})",
       "zoom.json : réglages illisibles (invalid value: floating point `-3.5e+38`, expected f32 at `section_zoom`)"},
      {"longueur.json", R"({"params": {"length_mm": 1e400}})",
       "longueur.json : pas du JSON (number overflow parsing '1e400' at line 1 column 30)"},
      {"lignes.json", "{\n  \"params\": {\n    \"length_mm\": -1e400\n  }\n}",
       "lignes.json : pas du JSON (number overflow parsing '-1e400' at line 3 column 23)"},
  };
  // The same file name is reused across cases only when it is the same case, so each write creates
  // or overwrites its own file before the open.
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
  // One byte over kMaxSettingsFileBytes; the expected message shows the limit as 16777216 bytes.
  fs::resize_file(temp.path / "gros.json", kMaxSettingsFileBytes + 1);
  const fs::path odd_name = temp.path / "r\xE9glages.json";  // Latin-1, not UTF-8
  // A named pipe: opening it for reading would block until a writer came, so it must be refused as
  // not a regular file.
  ASSERT_EQ(::mkfifo((temp.path / "tube.json").c_str(), 0600), 0);
  const struct {
    fs::path path;
    const char* error;
  } cases[] = {
      {temp.path / "absent.json", "absent.json : No such file or directory"},
      {temp.path / "dossier.json", "dossier.json : Is a directory"},
      {temp.path / "gros.json", "gros.json : fichier trop grand (16777217 octets, au plus 16777216)"},
      {odd_name, "r\uFFFDglages.json : No such file or directory"},
      // Neither waits for a writer nor reads without end.
      {temp.path / "tube.json", "tube.json : pas un fichier ordinaire (tube, périphérique ou socket)"},
      {"/dev/zero", "zero : pas un fichier ordinaire (tube, périphérique ou socket)"},
  };
  for (const auto& c : cases) {
    Answer a = open(host, c.path);
    ASSERT_FALSE(a.ok()) << c.path;
    EXPECT_EQ(a.body.data, c.error);
  }
}

// The path goes through a regular file, so the write fails with "Not a directory". The answer is
// still ok and carries the message as text.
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
  // The target is a non-empty folder, so replacing it fails, and the file inside it must survive
  // unchanged.
  write_file(temp.path / "r.json" / "dedans", "garde");
  a = save(host, Params{}, temp.path / "r.json");
  EXPECT_EQ(json::parse(a.body.data), "échec : Is a directory");
  EXPECT_EQ(read_file(temp.path / "r.json" / "dedans"), "garde");
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(temp.path)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  // Only the two entries made by the test remain, so the temporary file written for the failed
  // save was removed.
  EXPECT_EQ(left, (std::vector<fs::path>{"fichier", "r.json"}));

  // A good save over an existing file replaces it whole.
  write_file(temp.path / "ancien.json", std::string(100000, 'x'));
  ASSERT_TRUE(save(host, Params{}, temp.path / "ancien.json").ok());
  EXPECT_EQ(read_file(temp.path / "ancien.json"), settings_file_text(Params{}));
}

// Whatever a file holds, the record it opens as is one that the page can send
// back with every update and save again: nothing it accepts is refused later.
// A value that would not survive the trip is refused when the file is opened.
TEST(SettingsCommands, EveryFileThatOpensCanBeUpdatedAndSaved) {
  // Files are opened, sent back through update, saved and reopened, and the reopened record must
  // equal the first one.
  TempFolder temp{"settings"};
  TestHost host;
  std::string many_points = "[";
  for (std::size_t i = 0; i < kArgMaxOutlinePoints; ++i) {
    const double a = 6.283185307179586 * static_cast<double>(i) / kArgMaxOutlinePoints;
    // Points on the unit circle written with 17 significant digits, so each double reads back
    // exactly. The count is the largest outline the arguments accept.
    many_points += fmt::format("{}[{:.17g}, {:.17g}]", i ? ", " : "", std::cos(a), std::sin(a));
  }
  many_points += "]";
  // 10000 nested arrays inside an unknown params member and an unknown top-level member must be
  // skipped without failing the open.
  const std::string deep = std::string(10000, '[') + std::string(10000, ']');
  // 1e300 does not fit the float gain, 1e39 is above the float maximum of about 3.4028235e38, and
  // 1e400 overflows a double.
  const std::string refused[] = {
      R"({"params": {"length_mm": 60, "gain": 1e300}})",
      R"({"params": {"section_zoom": 1e39}})",
      R"({"params": {"length_mm": 1e400}})",
  };
  for (const std::string& text : refused) {
    const Answer opened = open(host, write_file(temp.path / "refus.json", text));
    EXPECT_FALSE(opened.ok()) << text << " opens as " << opened.body.data;
  }
  // Edge values that must open: the float maximum, values that underflow, the largest double,
  // negative zero, 18446744073709551615 (the largest 64-bit unsigned value) as a count, control
  // characters and escaped surrogate pairs in strings, the highest allowed limits, and an array in
  // place of the params object.
  const std::string files[] = {
      R"({"params": {"gain": 3.4028235e38, "section_zoom": -1e-46}})",
      R"({"params": {"gain": 1e-300, "section_zoom": 1.17549435e-38, "time_scale": 1e-320}})",
      R"({"params": {"length_mm": 1.7976931348623157e308, "arc_radius_mm": -0.0, "t": 1e308}})",
      R"({"params": {"shape": "Rectangle", "rect": [0, 5]}})",
      R"({"params": {"shape": "Regular", "regular_n": 18446744073709551615, "anim_mode": 18446744073709551615}})",
      R"({"params": {"shape": {"Ellipse": null}, "ellipse": [0.35, 0], "fixation": 4, "material": 7,
                     "custom": [1e308, 1e-308, 0.5, 0, 0, 0, 1e300]}})",
      R"({"params": {"imported_from": "\u0000\u001f\"\\ é 𝄞 \ud834\udd1e", "excluded": ["", "EL1 · axe 2", "\u2028"]}})",
      R"({"params": {"shape": "Imported", "section_pts": )" + many_points + "}}",
      R"({"params": {"sound_seconds": 60, "high_pass": [true, 1e-300, 16], "low_pass": [true, 1e308, 16]}})",
      R"({"params": {"fe_elements": 2000, "modes": 64, "cut_rank": 18446744073709551615}})",
      R"({"params": {"unknown": )" + deep + R"(, "modes": 3}, "other": )" + deep + "}",
      R"({"params": ["Round", [1, 2], 0.5]})",
  };
  for (std::size_t i = 0; i < std::size(files); ++i) {
    const fs::path file = write_file(temp.path / fmt::format("f{}.json", i), files[i]);
    const Answer opened = open(host, file);
    ASSERT_TRUE(opened.ok()) << i << ": " << opened.body.data;
    const json record = json::parse(opened.body.data);
    // update sends the record as the page would with each change, and it must be accepted
    // unchanged.
    const Answer updated = host.update(record);
    EXPECT_TRUE(updated.ok()) << i << ": " << updated.body.data;
    host.shell.script_dialogs({temp.path / fmt::format("s{}.json", i)});
    const Answer saved = host.call_with("save_params", json{{"params", record}, {"stamp", "x"}});
    ASSERT_TRUE(saved.ok()) << i << ": " << saved.body.data;
    EXPECT_EQ(json::parse(saved.body.data), (temp.path / fmt::format("s{}.json", i)).string()) << i;
    // And it opens again as the same record.
    EXPECT_EQ(opened_params(open(host, temp.path / fmt::format("s{}.json", i))), opened_params(opened)) << i;
  }
}

// The save of an ordinary user: a file it may not write is refused and kept;
// a link is followed and stays; a private file stays private.
TEST(SettingsCommands, SavingRespectsTheFileItReplaces) {
  TempFolder temp{"settings"};
  TestHost host;
  testing::give_to_ordinary_user(temp.path);
  const auto make = [&](const char* name, mode_t mode) {
    write_file(temp.path / name, "ancien");
    testing::give_to_ordinary_user(temp.path / name);
    fs::permissions(temp.path / name, fs::perms(mode));
  };
  make("lecture.json", 0444);
  make("prive.json", 0600);
  // A relative link to prive.json; after the save the link must still be a link, and the target
  // must hold the new text with its 0600 mode kept.
  fs::create_symlink("prive.json", temp.path / "lien.json");
  testing::give_to_ordinary_user(temp.path / "lien.json");
  Answer read_only, linked;
  {
    testing::AsOrdinaryUser as_user;
    read_only = save(host, Params{}, temp.path / "lecture.json");
    linked = save(host, Params{}, temp.path / "lien.json");
  }
  // The read-only file is refused with the system's message and keeps its old content.
  EXPECT_EQ(json::parse(read_only.body.data), "échec : Permission denied");
  EXPECT_EQ(read_file(temp.path / "lecture.json"), "ancien");
  EXPECT_EQ(json::parse(linked.body.data), (temp.path / "lien.json").string());
  EXPECT_TRUE(fs::is_symlink(temp.path / "lien.json"));
  EXPECT_EQ(read_file(temp.path / "prive.json"), settings_file_text(Params{}));
  EXPECT_EQ(fs::status(temp.path / "prive.json").permissions(), fs::perms(0600));
}

// A disk of its own, a small ext4 file system mounted through a loop device,
// so that a save meets a really full disk. Only root can mount one; where it
// cannot, `why_not` says why.
class SmallDisk {
 public:
  // The image is 4 MiB (4 << 20 bytes); a non-root run returns early with why_not set, and nothing
  // is mounted.
  explicit SmallDisk(const fs::path& folder) : image_(folder / "disque.img"), root_(folder / "disque") {
    if (!testing::running_as_root()) {
      why_not = "only root can mount a disk image";
      return;
    }
    fs::create_directories(root_);
    write_file(image_, "");
    fs::resize_file(image_, std::uintmax_t{4} << 20);
    // No blocks kept for root: the ordinary user may fill it all.
    if (!run(fmt::format("mkfs.ext4 -q -F -m 0 '{}'", image_.string())) ||
        !run(fmt::format("mount -o loop '{}' '{}'", image_.string(), root_.string()))) {
      why_not = "no ext4 image could be made and mounted through a loop device here";
      return;
    }
    mounted_ = true;
    testing::give_to_ordinary_user(root_);
  }
  ~SmallDisk() {
    if (mounted_) run(fmt::format("umount '{}'", root_.string()));
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  const fs::path& root() const { return root_; }

  // Fills the disk with a file of its own until about `left` bytes are free.
  void fill_leaving(off_t left) const {
    const fs::path filler = root_ / "plein";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(65536, 'x');
    off_t size = 0;
    for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;) size += n;
    ASSERT_EQ(errno, ENOSPC);
    ASSERT_EQ(::ftruncate(fd, std::max<off_t>(size - left, 0)), 0);
    ASSERT_EQ(::fsync(fd), 0);
    ::close(fd);
  }

  std::string why_not;

 private:
  // The command succeeds only on exit status 0, and its output is discarded.
  static bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

  fs::path image_;
  fs::path root_;
  bool mounted_ = false;
};

// A save that needs more room than the disk has left fails with the system's
// message and leaves the file it was to replace as it was, whether it is
// replaced through a hidden file (a folder the user may write) or written in
// place (a read-only folder), and nothing beside it.
TEST(SettingsCommands, ASaveThatFillsTheDiskLeavesTheOldFileWhole) {
  TempFolder temp{"settings"};
  testing::give_to_ordinary_user(temp.path);
  SmallDisk disk(temp.path);
  if (!disk.why_not.empty()) GTEST_SKIP() << disk.why_not;
  TestHost host;
  Params large;
  large.form = Form::Imported;
  // 40000 points make the settings text larger than the 200 KiB left free, so the save must run
  // out of space.
  for (int i = 0; i < 40000; ++i) large.imported.push_back({0.01 * i, 1e-3 * std::sin(0.001 * i), 0.1 / 3});
  const std::string old_text = settings_file_text(Params{});
  const fs::path folders[] = {disk.root() / "ecriture", disk.root() / "lecture"};
  for (const fs::path& folder : folders) {
    fs::create_directory(folder);
    write_file(folder / "r.json", old_text);
    testing::give_to_ordinary_user(folder);
    testing::give_to_ordinary_user(folder / "r.json");
  }
  // No file can be created in the 0555 folder, so the save there has to write over r.json itself.
  fs::permissions(disk.root() / "lecture", fs::perms(0555));
  disk.fill_leaving(200 << 10);
  for (const fs::path& folder : folders) {
    Answer saved;
    {
      testing::AsOrdinaryUser as_user;
      saved = save(host, large, folder / "r.json");
    }
    ASSERT_TRUE(saved.ok()) << folder;
    EXPECT_EQ(json::parse(saved.body.data), "échec : No space left on device") << folder;
    const std::string kept = read_file(folder / "r.json");
    EXPECT_EQ(kept.size(), old_text.size()) << folder;
    // The size is compared first for a short message on failure; the content comparison is a plain
    // boolean, so a mismatch does not print the whole text.
    EXPECT_TRUE(kept == old_text) << folder;
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<fs::path>{"r.json"}) << folder;
  }
}

// The hidden file a save goes through is named after the chosen file: a name
// as long as the system allows still saves, new and over itself.
TEST(SettingsCommands, ALongNameSavesNewAndOverItself) {
  TempFolder temp{"settings"};
  TestHost host;
  // 245 letters plus ".json" make a 250-byte name. Saving it twice covers both a new file and a
  // replacement, and afterwards only the one file may remain.
  const fs::path file = temp.path / (std::string(245, 'a') + ".json");
  ASSERT_EQ(file.filename().string().size(), 250u);
  for (const double length : {60.0, 90.0}) {
    Params p;
    p.length_mm = length;
    const Answer saved = save(host, p, file);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(json::parse(saved.body.data), file.string()) << length;
    EXPECT_EQ(read_file(file), settings_file_text(p)) << length;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.path), fs::directory_iterator()), 1);
}

// A file name is any bytes on Linux: the path saved to comes back as JSON the
// page can parse, with U+FFFD for the byte that is not UTF-8.
TEST(SettingsCommands, APathThatIsNotUtf8ComesBackAsValidJson) {
  TempFolder temp{"settings"};
  TestHost host;
  Answer a = save(host, Params{}, temp.path / "r\xe9glages.json");
  ASSERT_TRUE(a.ok());
  // The answer carries U+FFFD (bytes EF BF BD) in place of the Latin-1 byte, while the file itself
  // is written under the raw name.
  EXPECT_EQ(json::parse(a.body.data), (temp.path / "r\xef\xbf\xbdglages.json").string());
  EXPECT_EQ(read_file(temp.path / "r\xe9glages.json"), settings_file_text(Params{}));
}

TEST(SettingsCommands, ABadArgumentIsRefusedBeforeAnyDialog) {
  TestHost host;
  // 100000 modes exceeds the allowed count, and the next call lacks a stamp. Both are rejected
  // before any dialog is shown.
  Answer a = host.call("save_params", R"({"params":{"modes":100000},"stamp":"x"})");
  EXPECT_FALSE(a.ok());
  a = host.call("save_params", R"({"params":{}})");
  EXPECT_FALSE(a.ok());
  EXPECT_TRUE(host.shell.dialogs_asked().empty());
}

}  // namespace
}  // namespace vibrel
