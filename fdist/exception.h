// The calculator's error: one message text, raised by the checks of the F
// distribution, the root finder and the two calculations, and shown in the
// error box as toString().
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

}  // namespace morvith
