// Any bytes given to the session snapshot's reader: it never crashes, and
// what it accepts it writes back byte for byte. The bytes are read once as
// they are and once with a fitting checksum under them, so that the fuzzer
// reaches the lines behind the checksum test.

#include "fuzz_checks.h"
#include "session/session.h"
#include "session/snapshot.h"

#include <cstdint>
#include <cstdio>

using namespace talvenor;
using talvenor::fuzz::check;

namespace {

std::string sealed(std::string_view body)
{
    std::uint64_t h = 0xcbf29ce484222325u;
    for (const char c : body)
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(h));
    return std::string(body) + "Prüfsumme " + sum + "\n";
}

void readAndCheck(std::string_view bytes)
{
    const auto read = readSnapshot(bytes);
    if (const auto* problem = std::get_if<SnapshotProblem>(&read)) {
        check(problem->line >= 1 && !problem->reason.empty(), "a refusal names a line and a reason");
        return;
    }
    const SessionState& state = std::get<SessionState>(read);
    check(writeSnapshot(state) == bytes, "an accepted snapshot is written back byte for byte");
    Session session(RegionalSettings::german());
    check(std::holds_alternative<std::vector<Effect>>(session.restore(bytes)), "a session restores it");
    check(session.state() == state, "the same state");
    session.exportFile();  // every panel's export can be built from it
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    readAndCheck(bytes);
    readAndCheck(sealed(bytes));
    return 0;
}
