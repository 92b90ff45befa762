#pragma once
// The outcome of a fallible operation of the vibrel model: a value, or one
// French message that says why there is none. Messages are fixed texts made in
// few places, so callers and tests can compare them exactly.
#include <string>
#include <utility>
#include <variant>

namespace vibrel {

// Why there is no value. Where it can, the message itself names the part of
// the input at fault (a byte offset, an instance number).
struct Failure {
  std::string text;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : outcome_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : outcome_(std::in_place_index<1>, std::move(failure)) {}
  static Result failure(std::string text) { return Result(Failure{std::move(text)}); }

  bool ok() const { return outcome_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() { return std::get<0>(outcome_); }
  const T& value() const { return std::get<0>(outcome_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const std::string& error() const { return std::get<1>(outcome_).text; }
  // The failure, moved out to be passed on as the failure of a caller.
  Failure take_error() { return std::move(std::get<1>(outcome_)); }

 private:
  std::variant<T, Failure> outcome_;
};

}  // namespace vibrel
