// The desktop's side of carrying a season between the shells: an archive
// merged into the records' SQLite file as the window's "Archiv importieren"
// does it, and the file's records written out as its "Archiv exportieren"
// does, both through the window's FieldBook. For the page's round-trip test.
// usage: archive_desktop import ARCHIVE DATABASE
//        archive_desktop export DATABASE ARCHIVE
#include "app/field_book.h"
#include "numbers/failure.h"
#include "records/archive.h"
#include "records/sqlite_store.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>

int main(int argc, char* argv[])
{
    using namespace talvenor;
    const std::string act = argc == 4 ? argv[1] : "";
    if (act != "import" && act != "export") {
        std::cerr << "usage: archive_desktop import ARCHIVE DATABASE | export DATABASE ARCHIVE\n";
        return 2;
    }
    // Ids for fields the window would make; an archive brings its own.
    RandomWords random = [engine = std::mt19937_64(26)]() mutable { return engine(); };
    try {
        if (act == "import") {
            std::ifstream in(argv[2], std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            const auto archive = readArchive(bytes);
            if (const auto* refusal = std::get_if<std::string>(&archive)) {
                std::cerr << *refusal << '\n';
                return 1;
            }
            FieldBook book(argv[3], random, openSqliteStore);
            std::cout << book.merge(std::get<Archive>(archive)).message << '\n';
        } else {
            FieldBook book(argv[2], random, openSqliteStore);
            const Records& records = book.records();
            std::ofstream(argv[3], std::ios::binary) << writeArchive(records, book.unreadable());
        }
    } catch (const Failure& failure) {
        std::cerr << failure.message << '\n';
        return 1;
    }
    return 0;
}
