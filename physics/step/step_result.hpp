#pragma once
// The outcome of a fallible STEP operation: a value, or one French message
// that says what is wrong and, where it can, which instance or byte of the
// file is at fault.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace vibrel {

struct StepError {
  std::string text;
};

// "#n : what", the form of every error about one instance of the file.
inline StepError instance_error(std::uint64_t n, std::string_view what) {
  std::string text = "#";
  text += std::to_string(n);
  text += " : ";
  text += what;
  return StepError{std::move(text)};
}

template <class T>
class [[nodiscard]] StepResult {
 public:
  StepResult(T value) : outcome_(std::in_place_index<0>, std::move(value)) {}
  StepResult(StepError error) : outcome_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return outcome_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() { return std::get<0>(outcome_); }
  const T& value() const { return std::get<0>(outcome_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const std::string& error() const { return std::get<1>(outcome_).text; }
  StepError take_error() { return std::move(std::get<1>(outcome_)); }

 private:
  std::variant<T, StepError> outcome_;
};

}  // namespace vibrel
