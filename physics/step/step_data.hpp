#pragma once
// The entity map of a STEP exchange file: every instance of its DATA
// sections by instance number, each a list of typed parts whose parameters
// are trees of values.
//
// A large file holds hundreds of thousands of values, so they are stored
// flat: every list's elements lie side by side in one array, every text and
// name in one character store, and a value is 16 bytes that point into
// them. Reading a file allocates a handful of arrays, not one block a value.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vibrel {

class StepValue {
 public:
  enum class Kind : std::uint8_t { Ref, Number, Text, Enum, List, Typed, Null };

  StepValue() : StepValue(Kind::Null, 0) {}

  Kind kind() const { return static_cast<Kind>(packed_ & 0xFF); }
  bool is(Kind k) const { return kind() == k; }

  std::uint64_t ref() const { return ref_; }    // Ref: the instance number
  double number() const { return number_; }     // Number
  // Text; Enum and Typed: the upper-case name.
  std::string_view text() const {
    if (is(Kind::Typed)) return (first_ - 1)->text();
    return is(Kind::Text) || is(Kind::Enum) ? std::string_view(chars_, size()) : std::string_view();
  }
  // List: its elements; Typed: its parameters.
  std::span<const StepValue> items() const {
    return is(Kind::List) || is(Kind::Typed) ? std::span<const StepValue>(first_, size())
                                             : std::span<const StepValue>();
  }

  static StepValue of_ref(std::uint64_t n) {
    StepValue v(Kind::Ref, 0);
    v.ref_ = n;
    return v;
  }
  static StepValue of_number(double x) {
    StepValue v(Kind::Number, 0);
    v.number_ = x;
    return v;
  }
  // While a file is read, texts and lists are positions in the stores that
  // are still growing; `anchor` turns them into pointers once both are final.
  static StepValue of_position(Kind kind, std::size_t position, std::size_t size) {
    StepValue v(kind, size);
    v.position_ = position;
    return v;
  }
  void anchor(const char* chars, const StepValue* values) {
    if (is(Kind::Text) || is(Kind::Enum)) {
      chars_ = chars + position_;
    } else if (is(Kind::List) || is(Kind::Typed)) {
      first_ = values + position_;
    }
  }

 private:
  StepValue(Kind kind, std::size_t size)
      : packed_(static_cast<std::uint64_t>(size) << 8 | static_cast<std::uint8_t>(kind)), ref_(0) {}
  std::size_t size() const { return static_cast<std::size_t>(packed_ >> 8); }

  std::uint64_t packed_;  // the kind in the low byte, the text length or element count above it
  union {
    std::uint64_t ref_;
    double number_;
    const char* chars_;
    // A Typed value's name is stored as an Enum just before its parameters.
    const StepValue* first_;
    std::size_t position_;
  };
};

using StepList = std::span<const StepValue>;

// One entity of an instance: its upper-case type name and its parameters.
struct StepPart {
  std::string_view name;
  StepList params;
};

// A simple instance has one part; a complex one has one per listed entity.
using StepEntity = std::span<const StepPart>;

struct StepInstance {
  std::uint64_t number = 0;
  StepEntity parts;
};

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

// The stores of one file as the reader fills them, in positions.
struct StepStores {
  std::vector<char> chars;
  std::vector<StepValue> values;
  std::vector<StepValue> parts;  // Typed values: name and parameters of each part
  struct Instance {
    std::uint64_t number;
    std::size_t first_part;
    std::size_t part_count;
  };
  std::vector<Instance> instances;
};

// The entity map. Its views point into its own stores, so it can be moved
// but not copied.
class StepData {
 public:
  explicit StepData(StepStores stores);
  StepData(StepData&&) = default;
  StepData& operator=(StepData&&) = default;
  StepData(const StepData&) = delete;
  StepData& operator=(const StepData&) = delete;

  // The entity of instance n, or null when the file has none.
  const StepEntity* find(std::uint64_t n) const;
  bool contains(std::uint64_t n) const { return find(n) != nullptr; }
  bool empty() const { return instances_.empty(); }

  // Every instance once, in no specified order: consumers that need an order
  // sort the instance numbers themselves.
  std::span<const StepInstance> instances() const { return instances_; }

 private:
  std::vector<char> chars_;
  std::vector<StepValue> values_;
  std::vector<StepPart> parts_;
  std::vector<StepInstance> instances_;
  // Open addressing; the number is kept beside its index so that a probe
  // reads one slot, not the instance too.
  struct Slot {
    std::uint64_t number = 0;
    std::size_t instance = 0;  // index + 1, or 0 when free
  };
  std::vector<Slot> slots_;
};

}  // namespace vibrel
