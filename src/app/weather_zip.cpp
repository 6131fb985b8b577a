#include "app/weather_zip.h"

#include "export/export_file.h"
#include "weather/dwd_daily.h"

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace talvenor {

namespace {

std::uint64_t little(std::string_view bytes, std::size_t at, int width)
{
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= std::uint64_t{static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)])} << (8 * i);
    return value;
}

// The most a central directory of weatherZipMostEntries entries can take:
// each header with the longest name, extra field and comment.
constexpr std::uint64_t largestDirectory = weatherZipMostEntries * (46 + 3 * std::uint64_t{65535});

// Whether an end of central directory record in the zip's last 64 KiB and
// 22 bytes (where its comment leaves it), or the zip64 end record it leads
// to, claims more entries, or a larger directory, than the bounds take.
// libzip reads the whole directory it claims before it tells how many
// entries there are: a zip64 file of a million empty entries took seconds
// and hundreds of MB. Every record found counts, a claim in a comment too,
// since which of them libzip takes is libzip's to choose.
bool claimsTooMany(std::string_view zip)
{
    constexpr std::size_t endSize = 22;
    constexpr std::size_t locatorSize = 20;
    constexpr std::size_t zip64EndSize = 56;
    if (zip.size() < endSize)
        return false;
    const std::size_t lowest = zip.size() - endSize > 65535 ? zip.size() - endSize - 65535 : 0;
    const auto zip64Claims = [&](std::size_t record) {
        return zip.size() >= zip64EndSize && record <= zip.size() - zip64EndSize &&
               zip.substr(record, 4) == std::string_view("PK\x06\x06", 4) &&
               (std::max(little(zip, record + 24, 8), little(zip, record + 32, 8)) > weatherZipMostEntries ||
                little(zip, record + 40, 8) > largestDirectory);
    };
    for (std::size_t at = zip.size() - endSize + 1; at-- > lowest;) {
        if (zip.substr(at, 4) != std::string_view("PK\x05\x06", 4))
            continue;
        const std::uint64_t onDisk = little(zip, at + 8, 2);
        const std::uint64_t all = little(zip, at + 10, 2);
        const std::uint64_t size = little(zip, at + 12, 4);
        // 0xFFFF and 0xFFFFFFFF say the zip64 end record holds the value;
        // without its locator they are taken as they stand.
        const bool zip64 =
            onDisk == 0xFFFF || all == 0xFFFF || size == 0xFFFFFFFF || little(zip, at + 16, 4) == 0xFFFFFFFF;
        const bool located = at >= locatorSize && zip.substr(at - locatorSize, 4) == std::string_view("PK\x06\x07", 4);
        if ((!zip64 || !located) && (std::max(onDisk, all) > weatherZipMostEntries || size > largestDirectory))
            return true;
        if (!located)
            continue;
        // The zip64 end record where the locator says, and right before the
        // locator, where it stands in a zip whose offsets are shifted.
        const std::uint64_t record = little(zip, at - locatorSize + 8, 8);
        if ((record < zip.size() && zip64Claims(static_cast<std::size_t>(record))) ||
            (at >= locatorSize + zip64EndSize && zip64Claims(at - locatorSize - zip64EndSize)))
            return true;
    }
    return false;
}

struct ZipClose {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryClose {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

}  // namespace

std::variant<std::vector<WeatherEntry>, std::string> unzipWeather(std::string_view zip, std::string_view fileName)
{
    const auto refused = [&](UnzipProblem problem) { return unzipProblemText(problem, fileName); };
    if (claimsTooMany(zip))
        return refused(UnzipProblem::TooManyEntries);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(zip.data(), zip.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return refused(UnzipProblem::Damaged);
    }
    std::unique_ptr<zip_t, ZipClose> archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);  // still ours where the opening failed
        return refused(UnzipProblem::Damaged);
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0)
        return refused(UnzipProblem::Damaged);
    if (static_cast<std::uint64_t>(count) > weatherZipMostEntries)
        return refused(UnzipProblem::TooManyEntries);

    std::vector<WeatherEntry> entries;
    std::uint64_t total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            return refused(UnzipProblem::Damaged);
        const std::string name = stat.name;
        if (!weatherEntryWanted(name))
            continue;
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return refused(UnzipProblem::Encrypted);
        // The declared size refuses early; the bytes inflated are what counts.
        if ((stat.valid & ZIP_STAT_SIZE) &&
            (stat.size > weatherZipLargestEntry || total + stat.size > weatherZipLargestTotal))
            return refused(UnzipProblem::TooLarge);
        std::unique_ptr<zip_file_t, EntryClose> entry(zip_fopen_index(archive.get(), i, 0));
        if (!entry) {
            const int code = zip_error_code_zip(zip_get_error(archive.get()));
            return refused(code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD ? UnzipProblem::Encrypted
                                                                                 : UnzipProblem::Damaged);
        }
        WeatherEntry read{name, {}};
        char buffer[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
            if (n < 0)
                return refused(UnzipProblem::Damaged);  // its data, or its checksum at the end
            if (n == 0)
                break;
            read.bytes.append(buffer, static_cast<std::size_t>(n));
            total += static_cast<std::uint64_t>(n);
            if (read.bytes.size() > weatherZipLargestEntry || total > weatherZipLargestTotal)
                return refused(UnzipProblem::TooLarge);
        }
        entries.push_back(std::move(read));
    }
    return entries;
}

std::variant<std::vector<WeatherEntry>, std::string> weatherFileEntries(const std::string& path,
                                                                        const std::string& fileName)
{
    // One byte past the bound tells a file that is larger.
    auto read = readRegularFile(path, static_cast<std::size_t>(weatherZipLargestTotal) + 1, true);
    if (const auto* problem = std::get_if<ReadProblem>(&read))
        return weatherFileProblemText(*problem, fileName);
    auto* bytes = std::get_if<std::string>(&read);
    if (isZip(std::string_view(*bytes).substr(0, 4))) {
        if (bytes->size() > weatherZipLargestTotal)
            return unzipProblemText(UnzipProblem::TooLarge, fileName);
        return unzipWeather(*bytes, fileName);
    }
    // A text past the reader's bound is refused by the reader, which is
    // given no more than tells it so.
    if (bytes->size() > dwdDailyLargest + 1)
        bytes->resize(dwdDailyLargest + 1);
    return std::vector<WeatherEntry>{{fileName, std::move(*bytes)}};
}

}  // namespace talvenor
