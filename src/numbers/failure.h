#pragma once

#include <string>

namespace talvenor {

// A failure ends the running calculation; its message is shown to the user.
// It doubles as the exception type inside the calculators so that their code
// can follow the order of steps without threading error codes through.
struct Failure {
    std::string message;
    // The entry field whose text the failure came from, where the
    // calculation knows it: the shell puts the focus there after the message.
    std::string field = {};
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
