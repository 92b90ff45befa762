/*
 * Tests the Params helpers: which material is in force for each index, that copying is deep and
 * keeps 32-bit values, and the name, abbreviation, display name and end kinds of each of the five
 * fixations, plus a few shape and form names.
 */
#include "physics/model/params.hpp"

#include <gtest/gtest.h>

namespace vibrel {
namespace {

TEST(Params, MaterialInForce) {
  Params p;
  p.custom.e = 1.5e11;
  EXPECT_EQ(material_in_force(p).name, "acier");
  // Below index 7 the table entry is used, so the changed custom.e has no effect.
  EXPECT_EQ(material_in_force(p).fields, kMaterials[0].fields);  // custom ignored below 7
  p.material = 6;
  EXPECT_EQ(material_in_force(p).name, "aluminium");
  EXPECT_EQ(material_in_force(p).fields.e, 6.9e10);
  // From 7 up to the largest u64, the material in force has an empty name and exactly the custom
  // fields.
  for (std::uint64_t m : {7ull, 1000ull, ~0ull}) {
    p.material = m;
    EXPECT_EQ(material_in_force(p).name, "");
    EXPECT_EQ(material_in_force(p).fields, p.custom);
  }
}

TEST(Params, CopyIsDeepAndKeepsFloat32Fields) {
  Params p;
  p.gain = 0.1f;
  p.section_pts = {{0, 0}, {1, 0}, {0, 1}};
  p.excluded = {"EL f1"};
  Params q = p;
  EXPECT_EQ(q, p);
  EXPECT_EQ(q.gain, 0.1f);
  // Changing the copy's vectors must leave the original untouched.
  q.section_pts[0][0] = 5;
  q.excluded.push_back("x");
  EXPECT_EQ(p.section_pts[0][0], 0);
  EXPECT_EQ(p.excluded.size(), 1u);
}

TEST(Params, FixationTable) {
  const struct {
    Fixation f;
    std::string_view name, abbr, display;
    EndKind heel, tip;
  } cases[] = {
      {Fixation::ClampedFree, "ClampedFree", "EL", "encastré – libre", EndKind::Clamped, EndKind::Free},
      {Fixation::ClampedClamped, "ClampedClamped", "EE", "encastré – encastré", EndKind::Clamped,
       EndKind::Clamped},
      {Fixation::ClampedPinned, "ClampedPinned", "EA", "encastré – appuyé", EndKind::Clamped,
       EndKind::Pinned},
      {Fixation::PinnedPinned, "PinnedPinned", "AA", "appuyé – appuyé", EndKind::Pinned,
       EndKind::Pinned},
      {Fixation::FreeFree, "FreeFree", "LL", "libre – libre", EndKind::Free, EndKind::Free},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fixation_name(c.f), c.name);
    EXPECT_EQ(fixation_abbreviation(c.f), c.abbr);
    EXPECT_EQ(fixation_display_name(c.f), c.display);
    EXPECT_EQ(fixation_ends(c.f).heel, c.heel);
    EXPECT_EQ(fixation_ends(c.f).tip, c.tip);
  }
  EXPECT_EQ(shape_name(Shape::RoundFlat), "RoundFlat");
  EXPECT_EQ(shape_display_name(Shape::RoundFlat), "rond à méplat");
  // Imported has no display name.
  EXPECT_EQ(shape_display_name(Shape::Imported), "");
  EXPECT_EQ(form_name(Form::Helix), "Helix");
}

}  // namespace
}  // namespace vibrel
