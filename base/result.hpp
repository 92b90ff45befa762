#pragma once
// The outcome of a fallible operation of the vibrel model: a value, or why
// there is none. By default the reason is one French message; messages are
// fixed texts made in few places, so callers and tests can compare them
// exactly. An operation whose callers must tell its failures apart (a
// numerical solve) gives a reason of its own type instead, and one that makes
// nothing is a `Result<void>`.
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace vibrel {

// Why there is no value. Where it can, the message itself names the part of
// the input at fault (a byte offset, an instance number).
struct Failure {
  std::string text;
};

namespace result_detail {

// What every result offers about its failure, over the variant that holds it
// (the failure is its last alternative).
template <class Derived, class E>
class Reason {
 public:
  // Why there is no value.
  const E& reason() const { return std::get<E>(self().outcome_); }
  // The message, for results whose reason is one.
  const std::string& error() const
    requires std::is_same_v<E, Failure>
  {
    return reason().text;
  }
  // The reason, moved out to be passed on as the failure of a caller.
  E take_error() { return std::move(std::get<E>(self().outcome_)); }
  static Derived failure(std::string text)
    requires std::is_same_v<E, Failure>
  {
    return Derived(Failure{std::move(text)});
  }

 private:
  const Derived& self() const { return static_cast<const Derived&>(*this); }
  Derived& self() { return static_cast<Derived&>(*this); }
};

}  // namespace result_detail

template <class T, class E = Failure>
class [[nodiscard]] Result : public result_detail::Reason<Result<T, E>, E> {
 public:
  Result(T value) : outcome_(std::in_place_index<0>, std::move(value)) {}
  Result(E failure) : outcome_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return outcome_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() { return std::get<0>(outcome_); }
  const T& value() const { return std::get<0>(outcome_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

 private:
  friend class result_detail::Reason<Result, E>;
  std::variant<T, E> outcome_;
};

// Done, or why not: `return {};` when the operation succeeded.
template <class E>
class [[nodiscard]] Result<void, E> : public result_detail::Reason<Result<void, E>, E> {
 public:
  Result() = default;
  Result(E failure) : outcome_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return outcome_.index() == 0; }
  explicit operator bool() const { return ok(); }

 private:
  friend class result_detail::Reason<Result, E>;
  std::variant<std::monostate, E> outcome_;
};

}  // namespace vibrel
