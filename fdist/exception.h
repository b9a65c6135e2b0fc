// The library's errors: Exception, one message text, raised by the checks of
// the F distributions, the root finder and the calculator's two calculations
// and shown in its error box as toString(); and QuantileOverflow, a quantile
// beyond the doubles.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace morvith {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}

  const char* what() const noexcept override { return message_.c_str(); }

  // The full text form: the kind of error, then the message.
  std::string toString() const { return kind() + ": " + message_; }

 protected:
  virtual std::string kind() const { return "Error"; }

 private:
  std::string message_;
};

// Raised by the quantiles when F would exceed half the largest double.
class QuantileOverflow : public Exception {
 public:
  QuantileOverflow()
      : Exception(
            "The F value for this p is larger than 8.9e307, the largest quantile "
            "the calculator can find.") {}
};

}  // namespace morvith
