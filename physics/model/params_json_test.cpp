/*
 * Tests the JSON form of Params: a table of decoding edge cases, each checked against the decoded
 * record or against the error text; refusals that quote only a short excerpt; round trips through
 * both text layouts; the positional array form; the order and shape of the written members;
 * shortest numbers and null for non-finite values; negative zero; the exact compact and pretty
 * layouts, also when nested in a file; and invalid UTF-8 in strings. Every decode goes through
 * params_from_value. The `sample()` record is shared by the round-trip and array tests.
 */
#include "physics/model/params_json.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>

#include "base/json_writer.hpp"

namespace vibrel {
namespace {

using json = nlohmann::json;

// json::parse throws on malformed text. Every text given here is well-formed JSON, so any failure
// comes from params_from_value and shows up in the Result.
Result<Params> decode(const std::string& text) { return params_from_value(json::parse(text)); }

// Decoding edge cases: the text, then either a check of the decoded record or
// a fragment the error must contain ("=" prefix: the whole error text).
TEST(ParamsJson, DecodingTable) {
  // The default record. Both "{}" and "[]" must decode to it, because missing members and missing
  // positions take their defaults.
  const Params def;
  // Each case sets exactly one of `ok` or `error`. A null `ok` means the decode must fail. Among
  // the rows, 18446744073709551615 is the largest u64 and is accepted, while one more is refused.
  // The fixation values 5 and u64 max both give the record's own message, "unknown fixation".
  const struct {
    const char* text;
    std::function<bool(const Params&)> ok;
    const char* error;
  } cases[] = {
      {"{}", [&](const Params& p) { return p == def; }, nullptr},
      {"[]", [&](const Params& p) { return p == def; }, nullptr},
      {R"({"modes":6,"unknown":{"any":[null]}})", [](const Params& p) { return p.modes == 6; }, nullptr},
      {R"({"modes":6.0})", nullptr, "floating point"},
      {R"({"modes":-1})", nullptr, "integer `-1`"},
      {R"({"modes":"6"})", nullptr, "expected u64"},
      {R"({"modes":18446744073709551615})", [](const Params& p) { return p.modes == ~0ull; }, nullptr},
      {R"({"modes":18446744073709551616})", nullptr, "expected u64"},
      {R"({"length_mm":90})", [](const Params& p) { return p.length_mm == 90; }, nullptr},
      {R"({"length_mm":null})", nullptr, "invalid type: null, expected f64"},
      {R"({"length_mm":"90"})", nullptr, "at `length_mm`"},
      {R"({"fixation":4})", [](const Params& p) { return p.fixation == Fixation::FreeFree; }, nullptr},
      {R"({"fixation":5})", nullptr, "=unknown fixation"},
      {R"({"fixation":18446744073709551615})", nullptr, "=unknown fixation"},
      {R"({"fixation":-1})", nullptr, "integer `-1`, expected u64"},
      {R"({"fixation":1.0})", nullptr, "floating point"},
      {R"({"fixation":"ClampedFree"})", nullptr, "string \"ClampedFree\""},
      {R"({"shape":"Round"})", [](const Params& p) { return p.shape == Shape::Round; }, nullptr},
      {R"({"shape":{"Round":null}})", [](const Params& p) { return p.shape == Shape::Round; }, nullptr},
      {R"({"form":{"Helix":null}})", [](const Params& p) { return p.form == Form::Helix; }, nullptr},
      {R"({"shape":"round"})", nullptr, "unknown variant `round`, expected one of `Rectangle`, `Round`"},
      {R"({"shape":1})", nullptr, "expected string or map"},
      {R"({"shape":{"Round":1}})", nullptr, "integer `1`"},
      {R"({"shape":{}})", nullptr, "map with 0 entries"},
      {R"({"shape":{"Round":null,"Ellipse":null}})", nullptr, "map with 2 entries"},
      {R"({"shape":{"Roundish":null}})", nullptr, "unknown variant `Roundish`"},
      {R"({"custom":{"e":1}})", nullptr, "missing field `rho`"},
      {R"({"custom":{"e":1,"rho":2,"nu":3,"alpha":4,"c":5,"k":6,"eta":7,"x":"y"}})",
       [](const Params& p) { return p.custom == Fields{1, 2, 3, 4, 5, 6, 7}; }, nullptr},
      {R"({"custom":[1,2,3,4,5,6,7]})", [](const Params& p) { return p.custom == Fields{1, 2, 3, 4, 5, 6, 7}; },
       nullptr},
      {R"({"custom":[1,2,3,4,5,6]})", nullptr, "struct Fields with 7 elements"},
      {R"({"custom":[1,2,3,4,5,6,7,8]})", nullptr, "fewer elements"},
      {R"({"custom":[1,2,3,4,5,6,"7"]})", nullptr, "string \"7\""},
      {R"({"custom":"acier"})", nullptr, "expected struct Fields"},
      {R"({"high_pass":[true,500]})", nullptr, "invalid length 2"},
      {R"({"high_pass":[true,500,4]})",
       [](const Params& p) { return p.high_pass == FilterSetting{true, 500, 4}; }, nullptr},
      {R"({"high_pass":[1,500,4]})", nullptr, "expected a boolean"},
      {R"({"high_pass":[true,500,4.5]})", nullptr, "expected u64"},
      {R"({"anim_mode":null})", [](const Params& p) { return !p.anim_mode; }, nullptr},
      {R"({"anim_mode":3})", [](const Params& p) { return p.anim_mode == 3u; }, nullptr},
      {R"({"rect":null})", nullptr, "at `rect`"},
      {R"({"rect":[1,2,3]})", nullptr, "invalid length 3"},
      {R"({"section_pts":null})", nullptr, "at `section_pts`"},
      {R"({"section_pts":[[0,0],[1,0],[0,1]]})", [](const Params& p) { return p.section_pts.size() == 3; }, nullptr},
      {R"({"section_pts":[[0,0],[1,0,0]]})", nullptr, "invalid length 3"},
      {R"({"imported":[[0,0,0],[1,2,3]]})",
       [](const Params& p) { return p.imported == std::vector<Point3>{{0, 0, 0}, {1, 2, 3}}; }, nullptr},
      {R"({"excluded":["EL1 · axe 2"]})",
       [](const Params& p) { return p.excluded == std::vector<std::string>{"EL1 · axe 2"}; }, nullptr},
      {R"({"excluded":[1]})", nullptr, "expected a string"},
      {R"({"show_3d":0})", nullptr, "expected a boolean"},
      // A 32-bit field takes the nearest float; a value that would round to
      // infinity does not fit it, and an infinite field could not be written.
      {R"({"gain":1e300})", nullptr, "=invalid value: floating point `1e+300`, expected f32 at `gain`"},
      {R"({"section_zoom":-1e39})", nullptr, "=invalid value: floating point `-1e+39`, expected f32 at `section_zoom`"},
      {R"({"gain":3.4028235677973366e38})", nullptr, "expected f32 at `gain`"},  // halfway to 2^128
      {R"({"gain":3.4028235677973362e38})",
       [](const Params& p) { return p.gain == std::numeric_limits<float>::max(); }, nullptr},
      {R"({"gain":3.4028235e38})",
       [](const Params& p) { return p.gain == std::numeric_limits<float>::max(); }, nullptr},
      {R"({"gain":1e-300})", [](const Params& p) { return p.gain == 0; }, nullptr},
      // Keys are checked in byte order: "modes" fails before "rect".
      {R"({"rect":null,"modes":6.0})", nullptr, "at `modes`"},
      {R"([0])", nullptr, "expected string or map"},
      {R"(["Round",[1,2],7])", [](const Params& p) { return p.shape == Shape::Round && p.round_d == 7; }, nullptr},
      {"null", nullptr, "invalid type: null, expected struct Params"},
      {"true", nullptr, "expected struct Params"},
      {"3", nullptr, "expected struct Params"},
      {R"("params")", nullptr, "expected struct Params"},
  };
  // ASSERT_TRUE returns from the whole test. A case that fails when it should succeed therefore
  // hides every case after it in the table.
  for (const auto& c : cases) {
    const Result<Params> d = decode(c.text);
    if (c.ok) {
      ASSERT_TRUE(d) << c.text << ": " << d.error();
      EXPECT_TRUE(c.ok(*d)) << c.text;
      continue;
    }
    // Every case without a predicate carries an error fragment, so `c.error` is not null here.
    EXPECT_FALSE(d) << c.text;
    const std::string want = c.error;
    // "=unknown fixation" requires the whole error to be exactly "unknown fixation". A plain
    // fragment such as "floating point" only has to appear somewhere in the error.
    if (want.starts_with("=")) {
      EXPECT_EQ(d.error(), want.substr(1)) << c.text;
    } else {
      EXPECT_NE(d.error().find(want), std::string::npos) << c.text << ": " << d.error();
    }
  }
}

// A refusal quotes at most the start of a text it could not take, however
// long the text, and names a container by its kind alone, however deep.
TEST(ParamsJson, RefusalsQuoteAShortFlatExcerpt) {
  // The expected excerpt is 32 characters. The refused strings have 1 << 20 (1,048,576)
  // characters, so the message must quote only their first 32 characters, followed by "…".
  const std::string a32(32, 'a');
  // Sixty nested empty arrays. Both the string field and the number field must name this value
  // only as "sequence", with nothing of its depth.
  const std::string deep = std::string(60, '[') + std::string(60, ']');
  // nlohmann's initializer-list rule turns {{"key", value}} into an object with that one member.
  const std::pair<nlohmann::json, std::string> cases[] = {
      {{{"length_mm", std::string(1 << 20, 'a')}},
       "invalid type: string \"" + a32 + "…\", expected f64 at `length_mm`"},
      {{{"shape", std::string(1 << 20, 'a')}},
       "unknown variant `" + a32 + "…`, expected one of `Rectangle`, `Round`, `RoundFlat`, `Ellipse`, `Stadium`, "
       "`Regular`, `Trapezoid`, `Triangle`, `Hexagon`, `Imported` at `shape`"},
      {{{"excluded", nlohmann::json::parse(deep)}}, "invalid type: sequence, expected a string at `excluded`"},
      {{{"round_d", nlohmann::json::parse(deep)}}, "invalid type: sequence, expected f64 at `round_d`"},
  };
  for (const auto& [value, error] : cases) {
    const Result<Params> d = params_from_value(value);
    ASSERT_FALSE(d);
    EXPECT_EQ(d.error(), error);
  }
}

// A record that differs from the default in many fields and stresses the encoder. It has non-ASCII
// text, a tiny double (1e-7), the 32-bit values 0.1f and 3.3f, the sum 0.1 + 0.2 (which has no
// short decimal), a set optional, and material 7. With material 7 the custom fields are in force
// (see MaterialInForce in params_test.cpp).
Params sample() {
  Params p;
  p.shape = Shape::Imported;
  p.section_pts = {{0, 0}, {1, 0}, {0.5, 0.8}};
  p.section_from = "pièce.step, solide #12";
  p.form = Form::Imported;
  p.imported = {{0, 0, 0}, {1.5, -2, 1e-7}};
  p.fixation = Fixation::PinnedPinned;
  p.excluded = {"EL1 · axe 2", "AA3 · axe 1"};
  p.gain = 0.1f;
  p.section_zoom = 3.3f;
  p.anim_mode = 5;
  p.high_pass = {true, 123.456, 3};
  p.material = 7;
  p.custom = {1.5e11, 8000, 0.29, 1.1e-5, 470, 45, 2e-4};
  p.t = 0.1 + 0.2;
  p.paused = true;
  return p;
}

// Each record goes through the compact text and the pretty text, and must decode to an equal
// record. For the 32-bit fields this means the shortest 32-bit text must read back to the same
// float.
TEST(ParamsJson, RoundTripsBothLayouts) {
  for (const Params& p : {Params{}, sample()}) {
    for (const std::string& text : {params_compact_text(p), params_pretty_text(p)}) {
      const Result<Params> d = params_from_value(json::parse(text));
      ASSERT_TRUE(d) << d.error();
      EXPECT_EQ(*d, p);
    }
  }
}

TEST(ParamsJson, ArrayFormByPosition) {
  const nlohmann::ordered_json object = params_to_json(sample());
  json array = json::array();
  // Dumping and reparsing converts each ordered_json member into a plain json value, keeping the
  // members' order as positions 0 to 61.
  for (const auto& member : object) array.push_back(json::parse(member.dump()));
  ASSERT_EQ(array.size(), 62u);
  const Result<Params> all = params_from_value(array);
  ASSERT_TRUE(all) << all.error();
  EXPECT_EQ(*all, sample());

  // Only positions 0–9 are given. Shape at position 0 comes from the sample, and everything from
  // position 10 onward keeps its default.
  json ten(array.begin(), array.begin() + 10);
  const Result<Params> first_ten = params_from_value(ten);
  ASSERT_TRUE(first_ten) << first_ten.error();
  EXPECT_EQ(first_ten->shape, Shape::Imported);
  EXPECT_EQ(first_ten->section_pts, Params{}.section_pts);  // field 13: defaulted

  // Adding a 63rd element makes the array longer than the record, and the decode refuses it with
  // its length.
  array.push_back(1);
  const Result<Params> too_long = params_from_value(array);
  EXPECT_FALSE(too_long);
  EXPECT_NE(too_long.error().find("invalid length 63"), std::string::npos) << too_long.error();
}

TEST(ParamsJson, WritesEveryMemberInDeclarationOrder) {
  const char* keys[] = {
      "shape", "rect", "round_d", "flat_depth", "ellipse", "stadium", "regular_n", "regular_af", "trapezoid",
      "tri", "hex_angles_deg", "hex_d_plus", "hex_d_minus", "section_pts", "section_from", "form",
      "length_mm", "arc_radius_mm", "arc_angle_deg", "spiral_r0_mm", "spiral_pitch_mm", "spiral_turns",
      "helix_radius_mm", "helix_pitch_mm", "helix_turns", "imported", "imported_from", "import_scale",
      "cut_depth_mm", "cut_diameter_mm", "cut_pos_mm", "cut_length_mm", "cut_angle_deg", "cut_rank",
      "section_angle_deg", "fe_elements", "fixation", "material", "modes", "strike_deg", "strike_pos",
      "impulse_mns", "observe_pos", "show_envelope", "excluded", "eta_material", "eta_heel", "target_hz",
      "time_scale", "gain", "section_zoom", "anim_mode", "sound_seconds", "high_pass", "low_pass", "show_3d",
      "tune_mode", "tune_axis", "beat_hz", "custom", "t", "paused"};
  // Both documents are ordered_json, which keeps insertion order. A plain json would sort the
  // keys, and the order check would then mean nothing.
  const nlohmann::ordered_json j = params_to_json(Params{});
  for (const nlohmann::ordered_json& doc : {j, nlohmann::ordered_json::parse(params_pretty_text(Params{}))}) {
    ASSERT_EQ(doc.size(), std::size(keys));
    std::size_t i = 0;
    for (const auto& [key, value] : doc.items()) EXPECT_EQ(key, keys[i++]);
  }
  // In the default record, the shape is written as its variant name and the fixation as its
  // number. An empty optional is written as null, high_pass as a three-element array, and custom
  // as an object of seven named members.
  EXPECT_EQ(j["shape"], "Hexagon");
  EXPECT_EQ(j["fixation"], 0);
  EXPECT_TRUE(j["anim_mode"].is_null());
  EXPECT_EQ(j["high_pass"], nlohmann::ordered_json::parse("[false,1000,2]"));
  EXPECT_EQ(j["custom"], nlohmann::ordered_json::parse(
                             R"({"e":2e11,"rho":7850,"nu":0.3,"alpha":1.2e-05,"c":490,"k":50,"eta":0.0001})"));
}

TEST(ParamsJson, NumbersAreShortestAndNonFiniteIsNull) {
  Params p;
  p.gain = 0.1f;
  // 1/3 in float is written as 0.33333334, the shortest text of the 32-bit value, not as the
  // digits of the widened double.
  p.section_zoom = 1.0f / 3.0f;
  p.length_mm = std::nan("");
  p.arc_radius_mm = std::numeric_limits<double>::infinity();
  p.t = 0.1 + 0.2;
  const std::string text = params_compact_text(p);
  EXPECT_NE(text.find(R"("gain":0.1,)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("section_zoom":0.33333334,)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("length_mm":null,)"), std::string::npos);
  EXPECT_NE(text.find(R"("arc_radius_mm":null,)"), std::string::npos);
  EXPECT_NE(text.find(R"("t":0.30000000000000004,)"), std::string::npos);
  EXPECT_NE(text.find(R"("regular_n":8,)"), std::string::npos);
  // The default time_scale appears in the text with an exponent, as "2e-04".
  EXPECT_NE(text.find(R"("time_scale":2e-04,)"), std::string::npos);
  // A file holding a non-finite value cannot be opened again.
  EXPECT_FALSE(params_from_value(json::parse(text)).ok());
}

TEST(ParamsJson, NegativeZeroKeepsItsSign) {
  Params p;
  // -0.0 compares equal to 0.0, so EXPECT_EQ could not see a lost sign. std::signbit checks the
  // sign directly.
  p.section_angle_deg = -0.0;
  p.section_zoom = -0.0f;
  const Result<Params> d = params_from_value(json::parse(params_compact_text(p)));
  ASSERT_TRUE(d);
  EXPECT_TRUE(std::signbit(d->section_angle_deg));
  EXPECT_TRUE(std::signbit(d->section_zoom));
}

TEST(ParamsJson, Layouts) {
  Params p;
  p.excluded = {"EL1 · axe 2"};
  const std::string compact = params_compact_text(p);
  // "EL1" is 3 bytes, so find(...) + 3 is the space after "EL1". The first space or newline of the
  // whole compact text must be that one.
  EXPECT_EQ(compact.find_first_of(" \n"), compact.find("EL1 · axe 2") + 3);  // only inside the label
  const std::string pretty = params_pretty_text(Params{});
  // The pretty layout indents by two spaces and puts each array element on its own line.
  EXPECT_TRUE(pretty.starts_with("{\n  \"shape\": \"Hexagon\",\n  \"rect\": [\n    3,\n    5\n  ],\n"))
      << pretty.substr(0, 80);
  EXPECT_NE(pretty.find("\n  \"section_pts\": [],\n"), std::string::npos);
  // The pretty text writes e as 2e+11. params_to_json gave the same value, compared there as 2e11.
  EXPECT_NE(pretty.find("\n  \"custom\": {\n    \"e\": 2e+11,\n    \"rho\": 7850,\n"), std::string::npos);
  EXPECT_NE(pretty.find("\n  \"high_pass\": [\n    false,\n    1000,\n    2\n  ],\n"), std::string::npos);
  EXPECT_NE(pretty.find("\n  \"anim_mode\": null,\n"), std::string::npos);

  // As the `params` member of a file, every line is one level deeper.
  JsonWriter w(JsonLayout::Pretty);
  // Opening an object and a "params" key puts write_params one level deeper, so its members are
  // indented by four spaces.
  w.begin_object().key("params");
  write_params(w, Params{});
  const std::string file = w.end_object().take();
  EXPECT_NE(file.find("\n    \"rect\": [\n      3,\n      5\n    ],\n"), std::string::npos);
  // The record closes at two spaces and the outer object at none. The standalone pretty text,
  // checked at the end of this test, closes at none.
  EXPECT_TRUE(file.ends_with("\n    \"paused\": false\n  }\n}"));
  const Result<Params> nested = params_from_value(json::parse(file)["params"]);
  ASSERT_TRUE(nested);
  EXPECT_EQ(*nested, Params{});
  EXPECT_TRUE(pretty.ends_with("\n  \"paused\": false\n}"));
}

TEST(ParamsJson, InvalidUtf8InTextsIsReplacedNotThrown) {
  Params p;
  // The literal is split so that the 'b' is not read as a third hex digit of the \xff escape.
  p.section_from = "a\xff" "b";
  std::string text;
  EXPECT_NO_THROW(text = params_pretty_text(p));
  // json::parse throws on invalid UTF-8. A successful decode of the written text therefore shows
  // that the writer emitted valid UTF-8.
  EXPECT_TRUE(params_from_value(json::parse(text)).ok());
}

}  // namespace
}  // namespace vibrel
