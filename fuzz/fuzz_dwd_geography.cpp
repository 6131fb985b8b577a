// Any bytes given to the reader of DWD's station description: it never
// crashes and answers with a station on the earth whose name is UTF-8 a
// shell can show as it is, or a German reason in UTF-8; and what it accepts
// it accepts again, unchanged, once written back in DWD's own shape, both as
// UTF-8 and, where the name fits and cannot pass for UTF-8, as Latin-1.

#include "fuzz_checks.h"
#include "text/utf8.h"
#include "weather/dwd_station.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

using namespace talvenor;
using talvenor::fuzz::check;

namespace {

// The name in Latin-1, where every character has a byte there.
std::optional<std::string> latin1(std::string_view utf8)
{
    std::string out;
    while (!utf8.empty()) {
        const std::size_t length = utf8SequenceLength(static_cast<unsigned char>(utf8[0]));
        char32_t c = 0;
        if (!decodeUtf8(utf8, length, c) || c > 0xFF)
            return std::nullopt;
        out += static_cast<char>(c);
        utf8.remove_prefix(length);
    }
    return out;
}

std::string writtenBack(const DwdStationPlace& p, std::string_view name)
{
    char numbers[128];
    std::snprintf(numbers, sizeof numbers, "%10.4f;%10.4f;%10.4f", p.height, p.latitude, p.longitude);
    return "Stations_id;Stationshoehe;Geogr.Breite;Geogr.Laenge;von_datum;bis_datum;Stationsname\r\n" +
           std::to_string(p.station) + ";" + numbers + ";20110101;        ;" + std::string(name) + "\r\n";
}

void readsAgain(const DwdStationPlace& p, const std::string& text)
{
    const auto again = readDwdGeography(text);
    const auto* back = std::get_if<DwdStationPlace>(&again);
    check(back != nullptr, "written back, it is read again");
    check(back->station == p.station && back->name == p.name, "the same station and name");
    check(std::abs(back->latitude - p.latitude) < 1e-9 && std::abs(back->longitude - p.longitude) < 1e-9 &&
              std::abs(back->height - p.height) < 1e-9,
          "the same place");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const auto read = readDwdGeography(std::string_view(reinterpret_cast<const char*>(data), size));
    if (const auto* refusal = std::get_if<std::string>(&read)) {
        check(!refusal->empty() && validUtf8(*refusal), "a refusal is German text in UTF-8");
        return 0;
    }
    const auto& p = std::get<DwdStationPlace>(read);
    check(p.latitude >= -90 && p.latitude <= 90 && p.longitude >= -180 && p.longitude <= 180, "on the earth");
    check(p.height >= -500 && p.height <= 9000, "a height a station can have");
    check(!p.name.empty() && validUtf8(p.name), "a name in UTF-8");
    check(p.name.front() != ' ' && p.name.back() != ' ', "the name trimmed");
    check(quotedText(p.name, p.name.size() + 1) == p.name, "no control or format character in the name");

    readsAgain(p, writtenBack(p, p.name));
    if (const auto bytes = latin1(p.name); bytes && !validUtf8(*bytes))
        readsAgain(p, writtenBack(p, *bytes));
    return 0;
}
