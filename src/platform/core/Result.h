// Expected failures as values: a call that can fail returns Result and the caller must look.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace plat {

// Holds either a value or an error message: a function returns the value itself or Fail(text), and
// both convert implicitly to Result. The caller tests ok() before reading value() or error().
struct Error {
  std::string message;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Error e) : v_(std::move(e)) {}
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  // Throws std::bad_variant_access when an error is held, as error() does on a success.
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  const std::string& error() const { return std::get<1>(v_).message; }

 private:
  std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error e) : err_(std::move(e.message)) {}
  bool ok() const { return !err_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return *err_; }

 private:
  // Empty means success, so a default-constructed Result<void> is ok; error() needs a failure,
  // since it dereferences this.
  std::optional<std::string> err_;
};

inline Error Fail(std::string message) {
  return Error{std::move(message)};
}

}  // namespace plat
