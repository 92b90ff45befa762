#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/temp_folder_test_support.hpp"
#include "app/host_test_support.hpp"
#include "app/model_for_params.hpp"
#include "physics/model/params_json.hpp"

namespace vibrel {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using testing::Answer;
using testing::read_file;
using testing::TestHost;

constexpr const char* stamp = "2025-03-07_091502";

// A fresh folder per test, with the names of the report's two files.
struct ReportFolder : testing::TempFolder {
  ReportFolder() : TempFolder("report") {}
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(path)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path json_file() const { return path / fmt::format("vibrel-rapport-{}.json", stamp); }
  fs::path pdf_file() const { return path / fmt::format("vibrel-rapport-{}.pdf", stamp); }
};

Params arc() {
  Params p;
  p.form = Form::Arc;
  return p;
}

// The reply text of one export with the folder dialog answered `answer`.
std::string export_report(TestHost& host, const Params& p, std::optional<fs::path> answer,
                          const std::string& file_stamp = stamp, const std::string& date = "7 mars 2025 à 09:15") {
  host.shell.script_dialogs({std::move(answer)});
  const Answer a =
      host.call_with("export_report", json{{"params", params_to_json(p)}, {"date", date}, {"stamp", file_stamp}});
  EXPECT_TRUE(a.ok()) << a.body.data;
  return json::parse(a.body.data).get<std::string>();
}

TEST(ExportReport, BothFilesBeforeTheFirstSolveWithTheExactTwoLineReply) {
  ReportFolder folder;
  TestHost host;
  const std::string reply = export_report(host, arc(), folder.path);
  EXPECT_EQ(reply, folder.json_file().string() + "\n" + folder.pdf_file().string());
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"vibrel-rapport-2025-03-07_091502.json",
                                                      "vibrel-rapport-2025-03-07_091502.pdf"}));
  const auto summary = json::parse(read_file(folder.json_file()));
  EXPECT_TRUE(summary["motion"].is_null());
  EXPECT_TRUE(summary["fe"].empty());
  EXPECT_EQ(summary["summary"]["form"], "arc de cercle");
  EXPECT_EQ(summary["date"], "7 mars 2025 à 09:15");
  EXPECT_FALSE(summary["section"]["polygon"].empty());
  EXPECT_FALSE(summary["spectrum"].empty());
  EXPECT_LE(summary["spectrum"].size(), 4000u);
  EXPECT_TRUE(read_file(folder.pdf_file()).starts_with("%PDF-1.3"));
  // The dialog asked and the folder remembered for the next one.
  const auto dialogs = host.shell.dialogs_asked();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].kind, shell::FileDialog::Kind::Folder);
  EXPECT_EQ(dialogs[0].title, "Dossier du rapport");
  EXPECT_EQ(host.last_dir(), folder.path);
}

TEST(ExportReport, TheSummaryOpensAsTheSettingsReported) {
  ReportFolder folder;
  TestHost host;
  Params p = arc();
  p.tune_mode = 50;  // no mode to tune yet: kept as it is
  p.target_hz = 0;   // clamped to 1 Hz by the analysis
  export_report(host, p, folder.path);
  host.shell.script_dialogs({folder.json_file()});
  const Answer opened = host.call("open_params");
  ASSERT_TRUE(opened.ok()) << opened.body.data;
  p.target_hz = 1;
  const Result<Params> back = params_from_value(json::parse(opened.body.data));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, p);
}

TEST(ExportReport, CancelledDialogRepliesEmptyAndChangesNothing) {
  ReportFolder folder;
  TestHost host;
  EXPECT_EQ(export_report(host, arc(), std::nullopt), "");
  EXPECT_EQ(host.last_dir(), std::nullopt);
  EXPECT_TRUE(folder.names().empty());
}

TEST(ExportReport, InvalidSectionAfterTheFolderWasChosen) {
  ReportFolder folder;
  TestHost host;
  Params p = arc();
  p.shape = Shape::Triangle;
  p.tri = {1, 1, 5};  // no such triangle
  EXPECT_EQ(export_report(host, p, folder.path), "échec : section invalide");
  // Outlines of no area: nothing "nan" reaches a PDF.
  for (const auto& no_area : std::vector<std::function<void(Params&)>>{
           [](Params& q) { q.shape = Shape::Rectangle, q.rect = {0, 5}; },
           [](Params& q) { q.shape = Shape::Round, q.round_d = 0; },
           [](Params& q) { q.shape = Shape::Ellipse, q.ellipse = {0.35, 0}; },
           [](Params& q) { q.shape = Shape::Regular, q.regular_n = 2; }}) {
    Params q = arc();
    no_area(q);
    EXPECT_EQ(export_report(host, q, folder.path), "échec : section invalide");
  }
  EXPECT_TRUE(folder.names().empty());
  export_report(host, p, std::nullopt);
  EXPECT_EQ(host.shell.dialogs_asked().back().start_folder, folder.path);
}

TEST(ExportReport, StampsThatAreNotATimeStampAreRefusedBeforeAnything) {
  ReportFolder folder;
  TestHost host;
  for (const std::string& bad : std::vector<std::string>{"", "../../etc/x", "2025-03-07 091502", "2025.03.07", "a", "x/y", "2025\\1",
                                std::string(41, '1'), std::string("12\0" "3", 4)}) {
    EXPECT_TRUE(export_report(host, arc(), folder.path, bad)
                    .starts_with("échec : horodatage invalide : chiffres, « - » et « _ » seulement"))
        << bad;
  }
  EXPECT_TRUE(host.shell.dialogs_asked().empty());
  EXPECT_TRUE(folder.names().empty());
  // The answers scripted for the refused calls are still waiting: the first
  // one goes to the next export.
  EXPECT_EQ(export_report(host, arc(), folder.path, std::string(40, '1')).find("échec"), std::string::npos);
}

TEST(ExportReport, AFolderThatCannotBeWrittenFailsWithTheSystemsMessage) {
  ReportFolder folder;
  TestHost host;
  const fs::path not_a_folder = folder.path / "fichier";
  std::ofstream(not_a_folder) << "x";
  EXPECT_EQ(export_report(host, arc(), not_a_folder), "échec : Not a directory");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"fichier"});
}

TEST(ExportReport, SameStampTwiceReplacesBothFiles) {
  ReportFolder folder;
  TestHost host;
  export_report(host, arc(), folder.path, stamp, "premier");
  const std::string first_pdf = read_file(folder.pdf_file());
  export_report(host, arc(), folder.path, stamp, "second");
  EXPECT_EQ(json::parse(read_file(folder.json_file()))["date"], "second");
  EXPECT_NE(read_file(folder.pdf_file()), first_pdf);
  EXPECT_EQ(folder.names().size(), 2u);
}

TEST(ExportReport, AFailedWriteLeavesTheEarlierFilesWholeAndNoTemporaryFile) {
  ReportFolder folder;
  TestHost host;
  export_report(host, arc(), folder.path, stamp, "premier");
  const std::string json_before = read_file(folder.json_file());
  const std::string pdf_before = read_file(folder.pdf_file());
  // Files of this process may not grow beyond 4 KiB: both writes fail part
  // way, as on a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const std::string reply = export_report(host, arc(), folder.path, stamp, "second");
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(reply, "échec : File too large");
  EXPECT_EQ(read_file(folder.json_file()), json_before);
  EXPECT_EQ(read_file(folder.pdf_file()), pdf_before);
  EXPECT_EQ(folder.names().size(), 2u);
}

TEST(ExportReport, TheMotionComesFromTheSolutionOfTheReportedModes) {
  ReportFolder folder;
  TestHost host([](const Params& p) { return solve_params(p); });
  Params solved = arc();
  solved.fe_elements = 24;
  solved.modes = 4;
  host.update(params_to_json(solved));
  ASSERT_TRUE(host.wait_solved(1));
  const Answer held = host.update(params_to_json(solved));
  const std::size_t held_modes = json::parse(held.body.data)["fe"].size();
  // Other settings: the held solution is reported while the worker solves
  // the new ones.
  Params reported = solved;
  reported.modes = 6;
  export_report(host, reported, folder.path);
  const auto summary = json::parse(read_file(folder.json_file()));
  EXPECT_EQ(summary["fe"].size(), held_modes);
  ASSERT_TRUE(summary["motion"].is_object());
  // A motion of another solution than the modes' would be empty.
  EXPECT_GE(summary["motion"]["t_s"].size(), 600u);
  EXPECT_EQ(summary["motion"]["min_mm"].size(), summary["motion"]["t_s"].size());
  EXPECT_GT(summary["motion"]["peak_mm"][0].get<double>(), 0);
  EXPECT_TRUE(summary["strike_response"].is_object());
  EXPECT_FALSE(summary["frequency_response"].empty());
}

std::string command_output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  EXPECT_EQ(::pclose(pipe), 0) << command;
  return out;
}

// The reports of the default straight vibrel and 300° arc once their modes
// are solved; their pages are kept as pictures to be looked at.
TEST(ExportReport, SolvedStraightAndArcReports) {
  ReportFolder folder;
  TestHost host([](const Params& p) { return solve_params(p); });
  const fs::path artifacts = fs::path(VIBREL_SOURCE_DIR) / "test-artifacts" / "report";
  fs::create_directories(artifacts);
  std::uint64_t generation = 0;
  for (const auto& [name, p, sections] :
       {std::tuple{"straight", Params{}, std::vector<std::string>{"Modes de flexion", "Modes par éléments finis",
                                                                  "Réponse à la frappe", "Mouvement après la frappe"}},
        std::tuple{"arc", arc(), std::vector<std::string>{"Modes par éléments finis", "Réponse à la frappe",
                                                          "Mouvement après la frappe", "Réponse en fréquence"}}}) {
    host.update(params_to_json(p));
    ASSERT_TRUE(host.wait_solved(++generation));
    const std::string file_stamp = std::string("2026-12-14_0") + (name[0] == 's' ? "1" : "2");
    const std::string reply = export_report(host, p, folder.path, file_stamp);
    const fs::path pdf = reply.substr(reply.find('\n') + 1);
    const std::string text = command_output("pdftotext -layout '" + pdf.string() + "' -");
    for (const std::string& heading : sections) EXPECT_NE(text.find(heading), std::string::npos) << name << heading;
    EXPECT_EQ(text.find("Modes de flexion") == std::string::npos, name[0] == 'a') << name;
    command_output("pdftoppm -r 80 -png '" + pdf.string() + "' '" + (artifacts / name).string() + "'");
    fs::copy_file(pdf, artifacts / (std::string(name) + ".pdf"), fs::copy_options::overwrite_existing);
  }
}

}  // namespace
}  // namespace vibrel
