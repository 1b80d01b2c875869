// Error values. Every fallible function returns a Result or a Status; nothing
// throws across a library boundary. An Error carries its message and, when it
// wraps another error, that inner error as its cause.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <tl/expected.hpp>

namespace vask {

class Error {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}

  // An error whose message is prefix followed by inner's message, with inner
  // kept reachable as the cause.
  static Error wrap(std::string_view prefix, Error inner) {
    Error outer(std::string(prefix) + inner.message());
    outer.cause_ = std::make_shared<const Error>(std::move(inner));
    return outer;
  }

  const std::string& message() const { return message_; }
  // The wrapped error, or null.
  const Error* cause() const { return cause_.get(); }

 private:
  std::string message_;
  std::shared_ptr<const Error> cause_;
};

template <class T>
using Result = tl::expected<T, Error>;
using Status = tl::expected<void, Error>;

inline tl::unexpected<Error> fail(std::string message) { return tl::unexpected<Error>(Error(std::move(message))); }
inline tl::unexpected<Error> fail(Error error) { return tl::unexpected<Error>(std::move(error)); }

}  // namespace vask
