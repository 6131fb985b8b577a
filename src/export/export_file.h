#pragma once

#include <optional>
#include <string>

namespace talvenor {

// Replaces the whole content of the file at path with bytes. The bytes go to
// a temporary file in the same folder that is moved over the target only
// once it is complete, so a failure never leaves a half-written file nor
// destroys a good one. Where the folder takes no temporary file, the target
// is written directly and removed again after a failed write.
// Returns the system's error number on failure.
std::optional<int> writeFileReplacing(const std::string& path, const std::string& bytes);

}  // namespace talvenor
