#pragma once
// The entity map of a STEP exchange file: every instance of its DATA
// sections by instance number, each a list of typed parts whose parameters
// are trees of values.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vibrel {

struct StepValue {
  enum class Kind : std::uint8_t { Ref, Number, Text, Enum, List, Typed, Null };

  Kind kind = Kind::Null;
  std::uint64_t ref = 0;          // Ref: the instance number
  double number = 0.0;            // Number
  std::string text;               // Text; Enum and Typed: the upper-case name
  std::vector<StepValue> items;   // List: its elements; Typed: its parameters

  bool is(Kind k) const { return kind == k; }
};

using StepList = std::vector<StepValue>;

// One entity of an instance: its upper-case type name and its parameters.
struct StepPart {
  std::string name;
  StepList params;
};

// A simple instance has one part; a complex one has one per listed entity.
using StepEntity = std::vector<StepPart>;

// Instance numbers are often multiples of a stride or dense runs; the
// standard library hashes integers to themselves, so mix the bits first
// (the finaliser of splitmix64) to keep the buckets even whatever the file.
struct InstanceNumberHash {
  std::size_t operator()(std::uint64_t n) const noexcept {
    n ^= n >> 30;
    n *= 0xbf58476d1ce4e5b9ULL;
    n ^= n >> 27;
    n *= 0x94d049bb133111ebULL;
    n ^= n >> 31;
    return static_cast<std::size_t>(n);
  }
};

// Iteration order is unspecified: consumers that need an order sort the
// instance numbers themselves.
using StepData = std::unordered_map<std::uint64_t, StepEntity, InstanceNumberHash>;

}  // namespace vibrel
