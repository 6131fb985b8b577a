// The module the program loads at the first use of the fields: the only
// part of it that links libsqlite3 (records_store.h).

#include "records/records_store.h"
#include "records/sqlite_store.h"

#include <cstring>
#include <string_view>

namespace talvenor {
namespace {

class SqliteModule final : public RecordsStoreModule {
public:
    std::unique_ptr<RecordsStore> open(const std::string& path) const override
    {
        return std::make_unique<SqliteStore>(path);
    }
};

}  // namespace
}  // namespace talvenor

static_assert(std::string_view(talvenor::recordsStoreEntry) == "talvenor_records_store");

extern "C" __attribute__((visibility("default"))) const talvenor::RecordsStoreModule*
talvenor_records_store(const char* interface)
{
    static const talvenor::SqliteModule module;
    if (!interface || std::strcmp(interface, talvenor::recordsStoreInterface) != 0)
        return nullptr;
    return &module;
}
