/*
 * Checks the export_report command through a TestHost: each test queues the folder dialog's
 * answer, sends settings, a date and a file stamp, and reads back the reply text, the JSON summary
 * and the PDF written into a fresh temporary folder. Refusals and failures arrive as ok answers
 * whose text begins with "échec : ", so callers read the outcome from the string alone. The tests
 * cover refused stamps and sections, unwritable targets, replacing earlier files, and reports
 * taken before the worker has solved new settings, which must match what update and motion give
 * once it has. The last test renders the PDFs with pdftotext and pdftoppm and keeps the page
 * images.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/host_test_support.hpp"
#include "app/model_for_params.hpp"
#include "app/ordinary_user_test_support.hpp"
#include "app/temp_folder_test_support.hpp"
#include "physics/model/params_json.hpp"

namespace vibrel {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using testing::Answer;
using testing::read_file;
using testing::TestHost;

// Every export that passes no stamp of its own writes vibrel-rapport-2025-03-07_091502.json and
// .pdf, which json_file and pdf_file rebuild.
constexpr const char* stamp = "2025-03-07_091502";

// A fresh folder per test, with the names of the report's two files.
struct ReportFolder : testing::TempFolder {
  ReportFolder() : TempFolder("report") {}
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    // Only the folder's top level is listed, so a leftover temporary file or an extra report shows
    // up in the count.
    for (const auto& entry : fs::directory_iterator(path)) out.push_back(entry.path().filename().string());
    // Sorted so that comparisons with expected lists do not depend on the order the directory
    // gives.
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path json_file() const { return path / fmt::format("vibrel-rapport-{}.json", stamp); }
  fs::path pdf_file() const { return path / fmt::format("vibrel-rapport-{}.pdf", stamp); }
};

// Default settings with only the form switched to an arc, which the summary reports as "arc de
// cercle".
Params arc() {
  Params p;
  p.form = Form::Arc;
  return p;
}

// The reply text of one export with the folder dialog answered `answer`.
std::string export_report(TestHost& host, const Params& p, std::optional<fs::path> answer,
                          const std::string& file_stamp = stamp, const std::string& date = "7 mars 2025 à 09:15") {
  // The answer is queued before the call, and a nullopt answer cancels the dialog. Answers that a
  // call does not use stay queued for the next dialog.
  host.shell.script_dialogs({std::move(answer)});
  const Answer a =
      host.call_with("export_report", json{{"params", params_to_json(p)}, {"date", date}, {"stamp", file_stamp}});
  // Even a refusal must be an ok answer, since the outcome is carried in the JSON string parsed
  // below.
  EXPECT_TRUE(a.ok()) << a.body.data;
  return json::parse(a.body.data).get<std::string>();
}

TEST(ExportReport, BothFilesBeforeTheFirstSolveWithTheExactTwoLineReply) {
  ReportFolder folder;
  TestHost host;
  const std::string reply = export_report(host, arc(), folder.path);
  // The reply is the JSON path, a line feed, then the PDF path.
  EXPECT_EQ(reply, folder.json_file().string() + "\n" + folder.pdf_file().string());
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"vibrel-rapport-2025-03-07_091502.json",
                                                      "vibrel-rapport-2025-03-07_091502.pdf"}));
  const auto summary = json::parse(read_file(folder.json_file()));
  // The default host's solver fails, so neither motion nor finite-element modes exist yet.
  EXPECT_TRUE(summary["motion"].is_null());
  EXPECT_TRUE(summary["fe"].empty());
  EXPECT_EQ(summary["summary"]["form"], "arc de cercle");
  EXPECT_EQ(summary["date"], "7 mars 2025 à 09:15");
  EXPECT_FALSE(summary["section"]["polygon"].empty());
  EXPECT_FALSE(summary["spectrum"].empty());
  // The exported spectrum is bounded at 4000 entries.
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
  // The expected settings are brought to the same value at the reopening, as target_hz 1.
  p.target_hz = 0;   // clamped to 1 Hz by the analysis
  export_report(host, p, folder.path);
  // The summary itself is opened again as a settings file through open_params.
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
  // Sides 1, 1 and 5 break the triangle inequality, since 1 + 1 < 5.
  EXPECT_EQ(export_report(host, p, folder.path), "échec : section invalide");
  // Outlines of no area: nothing "nan" reaches a PDF.
  for (const auto& no_area : std::vector<std::function<void(Params&)>>{
           [](Params& q) { q.shape = Shape::Rectangle, q.rect = {0, 5}; },
           [](Params& q) { q.shape = Shape::Round, q.round_d = 0; },
           [](Params& q) { q.shape = Shape::Ellipse, q.ellipse = {0.35, 0}; },
           [](Params& q) { q.shape = Shape::Regular, q.regular_n = 2; }}) {
    Params q = arc();
    no_area(q);
    // Each of these outlines encloses zero area and is refused as an invalid section.
    EXPECT_EQ(export_report(host, q, folder.path), "échec : section invalide");
  }
  // The folder was chosen, but no file is written for a refused section.
  EXPECT_TRUE(folder.names().empty());
  export_report(host, p, std::nullopt);
  // Although every export here failed, the chosen folder is remembered, so the next dialog starts
  // in it.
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
  // The stamp is checked before the folder dialog is asked at all.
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
  // The chosen path is a regular file, and the system's error text follows "échec : ".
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
  // The date differs, so a PDF that was really rewritten differs from the first one.
  EXPECT_NE(read_file(folder.pdf_file()), first_pdf);
  // The files are replaced, not added beside the earlier ones.
  EXPECT_EQ(folder.names().size(), 2u);
}

TEST(ExportReport, AFailedWriteLeavesTheEarlierFilesWholeAndNoTemporaryFile) {
  ReportFolder folder;
  TestHost host;
  export_report(host, arc(), folder.path, stamp, "premier");
  const std::string json_before = read_file(folder.json_file());
  const std::string pdf_before = read_file(folder.pdf_file());
  // Both writes fail part way, as on a full disk.
  std::string reply;
  // The export runs under a small file-size limit, so both writes fail with the system's "File too
  // large".
  testing::with_small_file_limit([&] { reply = export_report(host, arc(), folder.path, stamp, "second"); });
  EXPECT_EQ(reply, "échec : File too large");
  // The earlier summary and PDF are left byte for byte as they were.
  EXPECT_EQ(read_file(folder.json_file()), json_before);
  EXPECT_EQ(read_file(folder.pdf_file()), pdf_before);
  // A count of two shows that no partly written file remains.
  EXPECT_EQ(folder.names().size(), 2u);
}

// Exported right after a change, before the worker has solved the new
// settings: every table, the motion and the sound are those of the new
// settings, as `update` and `motion` give them once the worker has solved
// them. From a straight wire to a shorter one, and to an arc.
TEST(ExportReport, AReportRightAfterAChangeDescribesTheNewSettingsThroughout) {
  Params shorter;
  shorter.length_mm = 60;
  shorter.fe_elements = 24;
  shorter.modes = 4;
  Params curved = arc();
  curved.fe_elements = 24;
  curved.modes = 4;
  for (const Params& reported : {shorter, curved}) {
    ReportFolder folder;
    // This host really solves, unlike the default one.
    TestHost host([](const Params& p) { return solve_params(p); });
    Params before;
    before.fe_elements = 24;
    before.modes = 4;
    host.update(params_to_json(before));
    // The earlier settings are solved as generation 1, so the worker holds a solution of other
    // settings when the export arrives.
    ASSERT_TRUE(host.wait_solved(1));
    // The export follows the change at once, before any solve of the reported settings has been
    // waited for.
    export_report(host, reported, folder.path);
    const json summary = json::parse(read_file(folder.json_file()));
    // The worker's own solve of the new settings, as the page then sees it.
    ASSERT_TRUE(host.wait_solved(2));
    const json update = host.update_reply(params_to_json(reported));
    // Generation 2 is the worker's solve of the reported settings, so the comparisons below are
    // against its own results.
    ASSERT_EQ(update["fe_generation"], 2);
    // An empty "have" key asks for the full motion reply.
    const Answer motion = host.call_with("motion", json{{"params", params_to_json(reported)}, {"have", ""}});
    ASSERT_TRUE(motion.ok()) << motion.body.data;
    const json moved = json::parse(motion.body.data);
    // The case name is added to each failure message to tell the two cases apart.
    const std::string form = reported.form == Form::Arc ? "arc" : "droit";

    ASSERT_FALSE(summary["fe"].empty()) << form;
    EXPECT_EQ(summary["fe"], update["fe"]) << form;
    EXPECT_EQ(summary["bending"], update["bending"]) << form;
    EXPECT_EQ(summary["torsion"], update["torsion"]) << form;
    EXPECT_EQ(summary["strike_response"], update["response"]) << form;
    EXPECT_EQ(summary["section"]["polygon"], update["polygon"]) << form;
    EXPECT_EQ(summary["section"]["props"], update["props"]) << form;
    EXPECT_EQ(summary["material"], update["material"]) << form;
    EXPECT_EQ(summary["summary"]["developed_length_mm"], update["length_mm"]) << form;
    EXPECT_EQ(summary["partials_hz"], update["sound"]["peaks"]) << form;
    const json& points = update["bode"]["points"];
    ASSERT_EQ(summary["frequency_response"].size(), points.size()) << form;
    for (std::size_t i = 0; i < points.size(); ++i) {
      // Response points hold log10 of the frequency while the summary gives hertz, so a point at 3
      // is written as 1000 Hz.
      EXPECT_DOUBLE_EQ(summary["frequency_response"][i][0].get<double>(), std::pow(10.0, points[i][0].get<double>()));
      EXPECT_EQ(summary["frequency_response"][i][1], points[i][1]);
      EXPECT_EQ(summary["frequency_response"][i][2], points[i][2]);
    }
    ASSERT_TRUE(summary["motion"].is_object()) << form;
    EXPECT_EQ(summary["motion"]["t_s"], moved["t"]) << form;
    EXPECT_EQ(summary["motion"]["min_mm"], moved["lo"]) << form;
    EXPECT_EQ(summary["motion"]["max_mm"], moved["hi"]) << form;
  }
}

// When the new settings cannot be solved, the report has no finite-element
// part rather than one of the settings solved before.
TEST(ExportReport, ASolveThatFailsLeavesTheFiniteElementPartsOut) {
  ReportFolder folder;
  // Only the settings of length 60 fail to solve, so the earlier settings still give generation 1.
  TestHost host([](const Params& p) { return p.length_mm == 60 ? nullptr : solve_params(p); });
  Params before;
  before.fe_elements = 24;
  before.modes = 4;
  host.update(params_to_json(before));
  ASSERT_TRUE(host.wait_solved(1));
  Params reported = before;
  reported.length_mm = 60;
  export_report(host, reported, folder.path);
  const json summary = json::parse(read_file(folder.json_file()));
  EXPECT_TRUE(summary["fe"].empty());
  EXPECT_TRUE(summary["motion"].is_null());
  // The bending rows stay in the summary, but their finite-element columns are null.
  for (const json& row : summary["bending"]) {
    EXPECT_TRUE(row["fe1"].is_null());
    EXPECT_TRUE(row["fe2"].is_null());
  }
  // The developed length comes from the settings themselves, so it is still reported as 60.
  EXPECT_EQ(summary["summary"]["developed_length_mm"], 60);
}

// The reply gives the two paths on two lines: a folder whose name holds a
// line feed would give more lines than paths.
TEST(ExportReport, AFolderWhoseNameHoldsALineFeedIsRefused) {
  ReportFolder folder;
  TestHost host;
  // The folder exists and its name holds a line feed, which would break the two-line reply.
  const fs::path odd = folder.path / "rapports\ndu mardi";
  fs::create_directories(odd);
  EXPECT_EQ(export_report(host, arc(), odd), "échec : dossier invalide : son nom contient un saut de ligne");
  EXPECT_TRUE(fs::is_empty(odd));
  // The folder is still remembered for the next dialog, although nothing was written into it.
  EXPECT_EQ(host.last_dir(), odd);
}

// An ordinary user's export beside a summary it may not write: the summary is
// refused and kept, and the PDF is still written.
TEST(ExportReport, AFileTheUserMayNotWriteIsRefusedAndKept) {
  ReportFolder folder;
  TestHost host;
  testing::give_to_ordinary_user(folder.path);
  testing::write_file(folder.json_file(), "ancien");
  testing::give_to_ordinary_user(folder.json_file());
  // The old summary, owned by the ordinary user, is made read-only with mode 0444.
  fs::permissions(folder.json_file(), fs::perms(0444));
  std::string reply;
  {
    // The export runs as the ordinary user only while this object is alive.
    testing::AsOrdinaryUser as_user;
    reply = export_report(host, arc(), folder.path);
  }
  // The refusal of the summary is what the reply reports, even though the PDF was written.
  EXPECT_EQ(reply, "échec : Permission denied");
  EXPECT_EQ(read_file(folder.json_file()), "ancien");
  EXPECT_TRUE(read_file(folder.pdf_file()).starts_with("%PDF-1.3"));
  EXPECT_EQ(folder.names().size(), 2u);
}

// Runs a shell command, appends its output until fread returns zero, and fails the test if the
// exit status is not zero.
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
  // The page images go under the source tree, outside the temporary folder that each test
  // discards.
  const fs::path artifacts = fs::path(VIBREL_SOURCE_DIR) / "test-artifacts" / "report";
  fs::create_directories(artifacts);
  // Each update of new settings is awaited as the next generation, 1 for the straight wire and
  // then 2 for the arc.
  std::uint64_t generation = 0;
  for (const auto& [name, p, sections] :
       {std::tuple{"straight", Params{}, std::vector<std::string>{"Modes de flexion", "Modes par éléments finis",
                                                                  "Réponse à la frappe", "Mouvement après la frappe"}},
        std::tuple{"arc", arc(), std::vector<std::string>{"Modes par éléments finis", "Réponse à la frappe",
                                                          "Mouvement après la frappe", "Réponse en fréquence"}}}) {
    host.update(params_to_json(p));
    ASSERT_TRUE(host.wait_solved(++generation));
    // The stamps are 2026-12-14_01 for the straight wire and 2026-12-14_02 for the arc.
    const std::string file_stamp = std::string("2026-12-14_0") + (name[0] == 's' ? "1" : "2");
    const std::string reply = export_report(host, p, folder.path, file_stamp);
    // The PDF path is the reply's second line.
    const fs::path pdf = reply.substr(reply.find('\n') + 1);
    // The -layout flag keeps the page layout, and "-" sends the text to standard output.
    const std::string text = command_output("pdftotext -layout '" + pdf.string() + "' -");
    for (const std::string& heading : sections) EXPECT_NE(text.find(heading), std::string::npos) << name << heading;
    // Only the straight report has the "Modes de flexion" heading, and the arc's report must lack
    // it.
    EXPECT_EQ(text.find("Modes de flexion") == std::string::npos, name[0] == 'a') << name;
    // Renders each page as a PNG at 80 dpi, named after the case.
    command_output("pdftoppm -r 80 -png '" + pdf.string() + "' '" + (artifacts / name).string() + "'");
    fs::copy_file(pdf, artifacts / (std::string(name) + ".pdf"), fs::copy_options::overwrite_existing);
  }
}

}  // namespace
}  // namespace vibrel
