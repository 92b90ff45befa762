#pragma once
// Test helpers: a STEP file around a DATA section body, its entities read
// in given units, and the text of a fixture file under physics/step/testdata.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

#include "physics/step/entity_access.hpp"
#include "physics/step/parse_step.hpp"

namespace vibrel::step_test {

// Concatenation without `"literal" + std::string`, which trips a false
// -Wrestrict warning of GCC 12.
inline std::string cat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view p : parts) text += p;
  return text;
}

inline std::string file_with(const std::string& body) {
  return cat({"ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\nENDSEC;\nDATA;", body,
              "\nENDSEC;\nEND-ISO-10303-21;\n"});
}

// The entities of a file around `body`, each length multiplied by
// `length_factor` and each angle by `angle_factor`.
inline StepContext context_of(const std::string& body, double length_factor = 1.0, double angle_factor = 1.0) {
  auto data = parse_step(file_with(body));
  EXPECT_TRUE(data) << data.error();
  return StepContext{std::move(*data), length_factor, angle_factor};
}

inline std::string fixture(const std::string& name) {
  std::ifstream in(cat({VIBREL_SOURCE_DIR, "/physics/step/testdata/", name}), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace vibrel::step_test
