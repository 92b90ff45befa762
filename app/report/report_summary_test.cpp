/*
 * Checks the French descriptions the report prints and the JSON text serialize_report writes.
 * describe_form and describe_section run over tables that pair a Params record with its expected
 * name and detail. max_axis_displacement is checked on small vectors that include NaN.
 * fixture_report builds one Report with infinite decay times, empty optionals, an empty torsion
 * list and non-default settings. The SerializeReport tests parse the output as ordered_json and
 * check member order, nulls for non-finite numbers, the two-space layout, and that params reads
 * back through params_from_value as an equal record.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <limits>

#include "app/report/report.hpp"
#include "config/version.hpp"
#include "physics/model/params_json.hpp"

namespace vibrel {
namespace {


// Only form, spiral pitch, imported points, source and scale are set here, so every other number
// in the expected details is the default of its field.
TEST(DescribeForm, NameAndDimensions) {
  Params straight;
  Params arc;
  arc.form = Form::Arc;
  Params spiral;
  spiral.form = Form::Spiral;
  // A negative pitch checks that the detail prints the value with its sign ("-0.500") rather than
  // its magnitude.
  spiral.spiral_pitch_mm = -0.5;
  Params helix;
  helix.form = Form::Helix;
  Params imported;
  imported.form = Form::Imported;
  // Three points, so the imported detail counts "(3 points)" after the source name.
  imported.imported = {{0, 0, 0}, {1, 0, 0}, {2, 0.5, 0}};
  imported.imported_from = "anneau.step #12";
  // A copy that differs only in scale: its detail gains the "à l'échelle" suffix with four
  // decimals, while the unscaled record's detail has none.
  Params scaled = imported;
  scaled.import_scale = 1.5;
  // The cases hold references to the locals above, which live for the whole test, so no record is
  // copied.
  const struct {
    const Params& p;
    const char* name;
    const char* detail;
  } cases[] = {
      {straight, "droit", "longueur libre 90.00 mm"},
      {arc, "arc de cercle", "rayon 15.00 mm, angle 300.0°"},
      {spiral, "spirale d'Archimède", "rayon de départ 12.00 mm, pas -0.500 mm, 2.00 tours"},
      {helix, "hélice", "rayon 15.00 mm, pas 1.000 mm, 2.00 tours"},
      {imported, "importée", "anneau.step #12 (3 points)"},
      {scaled, "importée", "anneau.step #12 (3 points), à l'échelle 1.5000 du dessin"},
  };
  for (const auto& c : cases) {
    // describe_form returns a name and a detail that unpack here; both are compared as exact
    // strings, units and decimals included.
    const auto [name, detail] = describe_form(c.p);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(detail, c.detail);
  }
}

TEST(DescribeSection, NameAndDimensionsInMillimetres) {
  // Builds a default record with only the shape changed, so each expected detail shows the default
  // dimensions of that shape.
  auto with = [](Shape s) {
    Params p;
    p.shape = s;
    return p;
  };
  Params imported = with(Shape::Imported);
  imported.section_pts = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  imported.section_from = "profil.step";
  // Params is held by value here because each case is built from a temporary returned by with.
  const struct {
    Params p;
    const char* name;
    const char* detail;
  } cases[] = {
      {with(Shape::Rectangle), "rectangle", "3.000 mm selon x × 5.000 mm selon y"},
      {with(Shape::Round), "fil rond", "diamètre 0.600 mm"},
      {with(Shape::RoundFlat), "rond à méplat", "diamètre 0.600 mm, méplat à 0.050 mm de la surface"},
      {with(Shape::Ellipse), "ovale", "demi-axes 0.350 mm et 0.300 mm"},
      {with(Shape::Stadium), "oblong", "largeur 1.000 mm, hauteur 0.600 mm"},
      {with(Shape::Regular), "polygone régulier", "8 côtés, 0.600 mm entre plats"},
      {with(Shape::Trapezoid), "trapèze", "base 1.000 mm, haut 0.600 mm, hauteur 0.800 mm"},
      {with(Shape::Triangle), "triangle", "côtés 1.000 mm, 1.300 mm, 1.700 mm"},
      {with(Shape::Hexagon), "hexagone quelconque",
       "paire 1 : 0.0°, +0.500 mm / −0.380 mm ; paire 2 : 60.0°, +0.420 mm / −0.550 mm ; "
       "paire 3 : 120.0°, +0.610 mm / −0.470 mm"},
      {imported, "importée", "profil.step (4 points)"},
  };
  for (const auto& c : cases) {
    const auto [name, detail] = describe_section(c.p);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(detail, c.detail);
  }
  // The minus sign is U+2212, not a hyphen.
  EXPECT_NE(describe_hex_pairs(Params{})[0].find("/ \xE2\x88\x92" "0.380 mm"), std::string::npos);
}

// Axis 0 takes the largest magnitude among -0.3, 0.1, 0.2 and 0.25, which is 0.3. Axis 2 holds
// only NaN and 0, so the NaN entries are skipped and the result is 0.
TEST(MaxAxisDisplacement, LargestMagnitudeOfBothListsSkippingNaN) {
  const std::vector<Triple> lo{{-0.3, 0, NAN}, {0.1, -2, 0}};
  const std::vector<Triple> hi{{0.2, 1, NAN}, {0.25, 1.5, 0}};
  EXPECT_EQ(max_axis_displacement(lo, hi, 0), 0.3);
  EXPECT_EQ(max_axis_displacement(lo, hi, 1), 2);
  EXPECT_EQ(max_axis_displacement(lo, hi, 2), 0);
  // Two empty lists give 0, and a value found in only one list still counts; -4 gives 4.
  EXPECT_EQ(max_axis_displacement({}, {}, 0), 0);
  EXPECT_EQ(max_axis_displacement({}, {{-4, 0, 0}}, 0), 4);
}

// A small record with what the summary must survive: an infinite decay
// time, an absent motion, empty lists, a settings record far from the
// defaults.
Report fixture_report() {
  Report r;
  r.document = "Rapport de vibrel : géométrie et caractéristiques";
  r.company = "QUIB";
  // Taken from program_software so that the fixture follows the build's own name.
  r.software = std::string(program_software);
  r.date = "7 mars 2025 à 09:15";
  r.params.form = Form::Imported;
  r.params.imported = {{0, 0, 0}, {10, 0.5, 0}, {20, 2, 0.25}};
  // The guillemets and accents check that non-ASCII text passes through the JSON strings
  // unchanged.
  r.params.imported_from = "essai « 1 ».step";
  r.params.excluded = {"EL1 · axe 2"};
  r.params.anim_mode = 3;
  r.params.gain = 0.1f;
  r.params.custom.eta = 1.5e-5;
  // The aggregate order matches the summary keys that the serialization test expects.
  r.summary = {"importée", "essai (3 points)", "fil rond", "diamètre 0.600 mm", "encastré – libre", 20.1, 0.04};
  r.section.polygon = {{0.3, 0}, {0, 0.3}, {-0.3, 0}};
  r.section.props.area = 0.09;
  r.material = {"acier", kMaterials[0].fields};
  // fe1 is left at its default, which the serialization test expects to come out as null. tau1 is
  // infinite and must also become null.
  BendingModeRow row;
  row.name = "EL1";
  row.f1 = 100;
  row.f1t = 99;
  row.f2 = 200;
  row.f2t = 198;
  row.note1 = "sol2 +12 ct";
  row.fe2 = 197.5;
  row.tau1 = std::numeric_limits<double>::infinity();
  row.tau2 = 3;
  r.bending = {row};
  // The FE row's tau is infinite, so its "tau" member must serialize as null.
  r.fe = {{"EL1 · plan xy", "plan xy", 440, "la3 +0 ct", 0.98, 1, std::numeric_limits<double>::infinity(), 0.7, {0.5, -0.25}}};
  r.frequency_response = {{20, -3, -90}, {20000, -80, -180}};
  r.partials_hz = {440, 443};
  return r;
}

// ordered_json keeps members in the order they were parsed, so the list gives the order the
// serializer wrote them; plain json would sort them.
std::vector<std::string> keys_of(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

TEST(SerializeReport, MembersInOrderNullsForNonFiniteNumbers) {
  const Report r = fixture_report();
  // The text is parsed with ordered_json so that member order survives parsing.
  const auto doc = nlohmann::ordered_json::parse(serialize_report(r));
  EXPECT_EQ(keys_of(doc), (std::vector<std::string>{"document", "company", "software", "date", "params", "summary",
                                                    "section", "material", "bending", "torsion", "fe",
                                                    "strike_response", "motion", "frequency_response", "spectrum",
                                                    "partials_hz"}));
  EXPECT_EQ(keys_of(doc["summary"]), (std::vector<std::string>{"form", "form_detail", "section_shape",
                                                               "section_detail", "fixation",
                                                               "developed_length_mm", "mass_g"}));
  EXPECT_EQ(keys_of(doc["section"]), (std::vector<std::string>{"polygon", "props"}));
  EXPECT_EQ(keys_of(doc["section"]["props"]), (std::vector<std::string>{"area", "centroid", "i1", "i2", "theta1",
                                                                        "ip", "j", "extent_min", "extent_max"}));
  EXPECT_EQ(keys_of(doc["bending"][0]), (std::vector<std::string>{"name", "nodes", "f1", "f1t", "f2", "f2t", "note1",
                                                                  "fe1", "fe2", "tau1", "tau2"}));
  EXPECT_EQ(keys_of(doc["fe"][0]), (std::vector<std::string>{"label", "family", "freq", "note", "fraction", "rank",
                                                             "tau", "amp", "dir"}));
  // JSON has no infinity, so an infinite tau1 is written as null, while the finite tau2 stays 3.
  EXPECT_TRUE(doc["bending"][0]["tau1"].is_null());
  EXPECT_EQ(doc["bending"][0]["tau2"], 3);
  EXPECT_TRUE(doc["bending"][0]["fe1"].is_null());
  EXPECT_EQ(doc["bending"][0]["fe2"], 197.5);
  EXPECT_TRUE(doc["fe"][0]["tau"].is_null());
  // Empty optionals are written as null, so these members stay present in the key list.
  EXPECT_TRUE(doc["strike_response"].is_null());
  EXPECT_TRUE(doc["motion"].is_null());
  // An empty vector is written as an empty array, not null.
  EXPECT_EQ(doc["torsion"], nlohmann::ordered_json::array());
  EXPECT_EQ(doc["frequency_response"][1], nlohmann::ordered_json::parse("[20000, -80, -180]"));
  EXPECT_EQ(doc["material"]["name"], "acier");
  EXPECT_EQ(doc["date"], "7 mars 2025 à 09:15");
}

TEST(SerializeReport, MotionAndResponseRecords) {
  Report r = fixture_report();
  r.motion = ReportMotion{0.02, 18.5, {0.1, 0.2, 0.3}, {0, 0.01}, {{-0.1, -0.2, -0.3}, {0, 0, 0}}, {{0.1, 0.2, 0.3}, {0, 0, 0}}};
  r.strike_response = StrikeResponse{"a", "b", 0.36, 0.64, 3, 443, 0.5625, "« whoua-whoua » net", {{0, 1}, {0.1, 0.5}}};
  const auto doc = nlohmann::ordered_json::parse(serialize_report(r));
  EXPECT_EQ(keys_of(doc["motion"]),
            (std::vector<std::string>{"impulse_mns", "observed_mm", "peak_mm", "t_s", "min_mm", "max_mm"}));
  EXPECT_EQ(doc["motion"]["min_mm"][0], nlohmann::ordered_json::parse("[-0.1, -0.2, -0.3]"));
  EXPECT_EQ(keys_of(doc["strike_response"]), (std::vector<std::string>{"label1", "label2", "w1", "w2", "beat", "f1",
                                                                        "depth", "verdict", "env"}));
  EXPECT_EQ(doc["strike_response"]["env"][1], nlohmann::ordered_json::parse("[0.1, 0.5]"));
}

// The layout must match the library's two-space dump everywhere except in how numbers are spelled.
TEST(SerializeReport, TwoSpaceLayoutWithoutFinalLineEnd) {
  const std::string text = serialize_report(fixture_report());
  // The library's indented dump of the same document is the layout; only
  // the digits of a number may differ (it writes 2e+11 where we write the
  // shorter form of the same value).
  const std::string dump = nlohmann::ordered_json::parse(text).dump(2);
  // Copies strings verbatim and collapses each run of number characters outside strings into one
  // '#'. For example, 2e+11 and 200000000000 both become "#", so two texts compare equal when only
  // the number spellings differ.
  auto skeleton = [](const std::string& json) {
    std::string out;
    bool in_string = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
      const char c = json[i];
      if (in_string) {
        out += c;
        // The escaped character is copied with its backslash, so an escaped quote does not end the
        // string.
        if (c == '\\') out += json[++i];
        in_string = c != '"';
      } else if (c == '"') {
        out += c;
        in_string = true;
      } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' || c == 'e') {
        if (out.empty() || out.back() != '#') out += '#';
      } else {
        out += c;
      }
    }
    return out;
  };
  EXPECT_EQ(skeleton(text), skeleton(dump));
  // The last character is the closing brace, so no line end follows it.
  EXPECT_EQ(text.back(), '}');
  EXPECT_TRUE(text.starts_with("{\n  \"document\": \"Rapport de vibrel : géométrie et caractéristiques\",\n  \"company"));
  EXPECT_NE(text.find("\n  \"torsion\": [],\n"), std::string::npos);
  // Nested arrays are fully expanded, with each number on its own line at the next indent level.
  EXPECT_NE(text.find("\n  \"section\": {\n    \"polygon\": [\n      [\n        0.3,\n        0\n      ],"),
            std::string::npos);
}

// The parse uses plain json here because member order does not matter for reading params back.
TEST(SerializeReport, ParamsReadBackAsTheSameRecord) {
  const Report r = fixture_report();
  const auto doc = nlohmann::json::parse(serialize_report(r));
  const Result<Params> back = params_from_value(doc["params"]);
  // On failure the streamed error text shows why params_from_value refused the member.
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, r.params);
}

}  // namespace
}  // namespace vibrel
