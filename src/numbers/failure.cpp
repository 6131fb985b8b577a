/*
 * Builds the failures that calculations throw, each with its message text; field is left empty for
 * code that knows where the text came from.
 */
#include "numbers/failure.h"

namespace talvenor {

Failure integerConversionFailure(const std::string& text)
{
    return {"'" + text + "' is not a valid integer value"};
}

Failure decimalConversionFailure(const std::string& text)
{
    return {"'" + text + "' is not a valid floating point value"};
}

Failure divisionByZero()
{
    return {"Floating point division by zero"};
}
Failure invalidOperation()
{
    return {"Invalid floating point operation"};
}
Failure overflow()
{
    return {"Floating point overflow"};
}

std::string withFullStop(const std::string& message)
{
    // The cast makes bytes from 0x80 on, such as the end of a UTF-8 umlaut, sort after '.' even
    // where char is signed.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

}  // namespace talvenor
