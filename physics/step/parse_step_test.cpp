/*
 * Exercises parse_step on whole files. file_with wraps a body in a minimal file so that error
 * offsets count from the body's first byte, while the file-level test passes raw text. The tables
 * pin exact French messages and byte offsets. Later tests check that sections are found by
 * statements, that every kind of value is read, that complex instances keep their parts in order,
 * and that list nesting is bounded.
 */
#include "physics/step/parse_step.hpp"
#include "physics/step/step_text_test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vibrel {
namespace {

using step_test::file_with;  // error offsets count from the body's first byte

// Expects instance n to exist with exactly one part and returns that part.
const StepPart& only_part(const StepData& data, std::uint64_t n) {
  const StepEntity* entity = data.find(n);
  EXPECT_TRUE(entity && entity->size() == 1u) << "#" << n;
  return entity->front();
}

// Offsets count from zero: in #1=A((1,)); octet 8 is the ')' after the trailing comma, and in
// #1=A; octet 4 is the ';' where '(' was expected.
TEST(ParseStep, SyntaxErrorsNameTheirByte) {
  const struct {
    std::string body;
    std::string error;
  } cases[] = {
      {"#1=A((1,));", "valeur illisible à l'octet 8"},
      {"#1=A((1 2));", "liste mal fermée à l'octet 8"},
      {"#1=A((1,2", "liste mal fermée à l'octet 10"},
      {"#18446744073709551616=A();", "référence illisible à l'octet 1"},
      {"#=A();", "référence illisible à l'octet 1"},
      {"#1=A(#x);", "référence illisible à l'octet 6"},
      {"#1=A(1.5.3);", "valeur illisible à l'octet 5"},
      {"#1=A(-);", "valeur illisible à l'octet 5"},
      {"#1=A(1E);", "valeur illisible à l'octet 5"},
      {"#1=A(!);", "valeur illisible à l'octet 5"},
      {"#1=A(\xC3\xA9);", "valeur illisible à l'octet 5"},
      {"#1=A(.5);", "« . » attendu à l'octet 7"},
      {"'x'=A();", "instance attendue à l'octet 3"},
      {"#1 A();", "« = » attendu à l'octet 3"},
      {"#1=A()", "« ; » attendu à l'octet 7"},
      {"#1=A;", "« ( » attendu à l'octet 4"},
      {"#9=(());", "entité complexe #9 illisible"},
      {"#1=(#1);", "entité complexe #1 illisible"},
      {"#1=A('abc);", "chaîne non fermée"},
      {"#1=A(\"abc);", "chaîne non fermée"},
  };
  for (const auto& c : cases) {
    // Each body is parsed as a complete file, so a failure can come only from the body itself.
    const auto data = parse_step(file_with(c.body));
    ASSERT_FALSE(data) << c.body;
    EXPECT_EQ(data.error(), c.error) << c.body;
  }
}

// These texts are not wrapped: the signature must come first in upper case, preceded only by white
// space. A leading byte-order mark counts as text and is rejected.
TEST(ParseStep, FileLevelErrors) {
  const std::string not_step = "ce n'est pas un fichier STEP (ISO 10303-21)";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", not_step},
      {"ISO-10303-2", not_step},
      {"iso-10303-21;DATA;#1=A();ENDSEC;", not_step},
      {"\xEF\xBB\xBFISO-10303-21;DATA;#1=A();ENDSEC;", not_step},
      {"ISO-10303-21;HEADER;ENDSEC;END-ISO-10303-21;", "aucune donnée dans le fichier"},
      {"ISO-10303-21;DATA;ENDSEC;END-ISO-10303-21;", "aucune donnée dans le fichier"},
      {"ISO-10303-21;DATA;#1=A();", "section DATA non fermée"},
      // A comment left open swallows the rest of the file, ENDSEC included.
      {"ISO-10303-21;DATA;#1=A(); /* ENDSEC;", "section DATA non fermée"},
      {"ISO-10303-21;DATA;#1=A() /* ENDSEC;", "« ; » attendu à l'octet 17"},
      {"ISO-10303-21;DATA;#1=A(", "fin de fichier inattendue"},
      // The keywords count only as statements, never inside strings.
      {"ISO-10303-21;HEADER;FILE_NAME('MYDATA (2).stp');ENDSEC;END-ISO-10303-21;",
       "aucune donnée dans le fichier"},
      {"ISO-10303-21;HEADER;FILE_DESCRIPTION(('STEP AP214 DATA'),'2;1');ENDSEC;",
       "aucune donnée dans le fichier"},
      {"ISO-10303-21;DATABASE;#1=A();ENDSEC;", "aucune donnée dans le fichier"},
  };
  for (const auto& c : cases) {
    // A file whose sections hold no instances fails just as one with no DATA section does;
    // DATABASE is a longer name, not the DATA keyword.
    const auto data = parse_step(c.text);
    ASSERT_FALSE(data) << c.text;
    EXPECT_EQ(data.error(), c.error) << c.text;
  }
}

// The header strings contain ENDSEC; and DATA; yet open nothing, DATA('x', ('y')) opens a section
// despite its parameters, and the comment inside #2 hides its ENDSEC; exactly two instances
// result.
TEST(ParseStep, SectionsAreStatements) {
  // Leading white space in the Unicode sense (here a no-break space) is skipped.
  const auto data = parse_step(
      "\n  \xC2\xA0ISO-10303-21;\nHEADER;\nFILE_NAME('MYDATA (2).stp','ENDSEC;DATA;');\nENDSEC;\n"
      "DATA('x', ('y'));\n#1=PRODUCT('WEEKENDSECTION','ENDSEC;');\nENDSEC;\n"
      "DATA;\n#2=A(/* ENDSEC; */ 1);\nENDSEC;\nEND-ISO-10303-21;\n");
  ASSERT_TRUE(data) << data.error();
  ASSERT_EQ(data->instances().size(), 2u);
  EXPECT_EQ(only_part(*data, 1).params[0].text(), "WEEKENDSECTION");
  EXPECT_EQ(only_part(*data, 2).params[0].number(), 1.0);
}

TEST(ParseStep, ReadsEveryKindOfValue) {
  // Names are stored in upper case, so line is found as LINE; blanks and comments may fall between
  // any two tokens.
  const auto data = parse_step(file_with(
      "#1 = line /* c */ ( 'a' , #2 ,/**/ #3 ) ;\n"
      "#4=T('it''s','a\\b','',\"d'q\",$,*,.t.,.T.,(),(1,(2)),LENGTH_MEASURE(5.));\n"
      "#5=N(1.E-05,-2.5,+3.,12,1E400,-1e400,1e-400);\n"
      "#007=A(#18446744073709551615);\n"
      "#6=B(); /*/ x */ #6=C(1);\n"));
  ASSERT_TRUE(data) << data.error();

  const auto& line = only_part(*data, 1);
  EXPECT_EQ(line.name, "LINE");
  ASSERT_EQ(line.params.size(), 3u);
  EXPECT_TRUE(line.params[1].is(StepValue::Kind::Ref));
  EXPECT_EQ(line.params[2].ref(), 3u);

  const auto& t = only_part(*data, 4).params;
  ASSERT_EQ(t.size(), 11u);
  // A doubled quote collapses to one, a backslash is kept as written, and a double-quoted string
  // reads like a single-quoted one.
  EXPECT_EQ(t[0].text(), "it's");
  EXPECT_EQ(t[1].text(), "a\\b");
  EXPECT_EQ(t[2].text(), "");
  EXPECT_EQ(t[3].text(), "d'q");
  EXPECT_TRUE(t[4].is(StepValue::Kind::Null));
  // Both $ and * read as Null, and .t. and .T. both give the enum text T.
  EXPECT_TRUE(t[5].is(StepValue::Kind::Null));
  EXPECT_TRUE(t[6].is(StepValue::Kind::Enum));
  EXPECT_EQ(t[6].text(), "T");
  EXPECT_EQ(t[7].text(), "T");
  EXPECT_TRUE(t[8].is(StepValue::Kind::List));
  EXPECT_TRUE(t[8].items().empty());
  ASSERT_EQ(t[9].items().size(), 2u);
  EXPECT_EQ(t[9].items()[1].items()[0].number(), 2.0);
  EXPECT_TRUE(t[10].is(StepValue::Kind::Typed));
  EXPECT_EQ(t[10].text(), "LENGTH_MEASURE");
  EXPECT_EQ(t[10].items()[0].number(), 5.0);

  const auto& n = only_part(*data, 5).params;
  // Out-of-range literals do not fail: 1E400 becomes infinity and 1e-400 becomes zero; a leading +
  // is accepted.
  const double want[] = {1e-05, -2.5, 3.0, 12.0, INFINITY, -INFINITY, 0.0};
  ASSERT_EQ(n.size(), std::size(want));
  for (std::size_t i = 0; i < n.size(); ++i) EXPECT_EQ(n[i].number(), want[i]) << i;

  // Leading zeros are allowed in instance numbers, so #007 is instance 7; 2^64 − 1 is accepted as
  // a reference, while one more fails as unreadable in the first table.
  EXPECT_EQ(only_part(*data, 7).params[0].ref(), 18446744073709551615u);
  // A number met again replaces the earlier instance wholly.
  EXPECT_EQ(only_part(*data, 6).name, "C");
}

TEST(ParseStep, ComplexInstancesKeepTheirPartsInOrder) {
  // Parts may follow one another with no space between them, and #8=() is a valid instance with
  // zero parts.
  const auto data = parse_step(
      file_with("#7=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n#8=();\n"));
  ASSERT_TRUE(data) << data.error();
  const StepEntity& unit = *data->find(7);
  ASSERT_EQ(unit.size(), 3u);
  EXPECT_EQ(unit[0].name, "LENGTH_UNIT");
  EXPECT_EQ(unit[1].name, "NAMED_UNIT");
  EXPECT_EQ(unit[2].name, "SI_UNIT");
  EXPECT_EQ(unit[2].params[0].text(), "MILLI");
  EXPECT_TRUE(data->find(8)->empty());
}

TEST(ParseStep, NestingIsBounded) {
  // The statement's own list is one level; 63 more fit, 64 more do not.
  const auto nested = [](int levels) {
    // nested(k) wraps 1 in k extra parentheses inside A's own list.
    return "#1=A(" + std::string(levels, '(') + "1" + std::string(levels, ')') + ");";
  };
  EXPECT_TRUE(parse_step(file_with(nested(63))));
  const auto deep = parse_step(file_with(nested(64)));
  ASSERT_FALSE(deep);
  // Octet 68 is the sixty-fourth extra '(': #1=A( takes bytes 0 to 4 and the 63 accepted
  // parentheses take bytes 5 to 67.
  EXPECT_EQ(deep.error(), "imbrication de plus de 64 listes à l'octet 68");
  // A hostile file a million levels deep fails the same way without exhausting the stack.
  const auto hostile = parse_step(file_with(nested(1000000)));
  ASSERT_FALSE(hostile);
  // A million levels fail at the same byte, so reading stops at the first list beyond the bound.
  EXPECT_EQ(hostile.error(), "imbrication de plus de 64 listes à l'octet 68");
}

}  // namespace
}  // namespace vibrel
