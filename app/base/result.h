// The outcome of an operation that either succeeds or has a message for the
// user: the one shape every layer of the program returns for "ok or why not".
#pragma once

#include <string>
#include <utility>

namespace kestra {

/// Ok, or the message to show in an information box (empty when ok).
struct TResult {
  bool ok = true;
  std::string message;

  static TResult Ok() { return {}; }
  static TResult Error(std::string text) { return {false, std::move(text)}; }
  explicit operator bool() const { return ok; }
};

}  // namespace kestra
