#pragma once

#include <string>

namespace talvenor {

// A failure ends the running calculation; its message is shown to the user.
// It doubles as the exception type inside the calculators so that their code
// can follow the order of steps without threading error codes through.
struct Failure {
    std::string message;
    bool operator==(const Failure&) const = default;
};

Failure integerConversionFailure(const std::string& text);
Failure decimalConversionFailure(const std::string& text);
Failure divisionByZero();
Failure invalidOperation();
Failure overflow();

// The message box appends a full stop when the last character sorts after '.'.
std::string withFullStop(const std::string& message);

}  // namespace talvenor
