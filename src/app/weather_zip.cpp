#include "app/weather_zip.h"

#include "export/export_file.h"
#include "weather/dwd_daily.h"

#include <zip.h>

#include <cstdint>
#include <memory>

namespace talvenor {

namespace {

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
    auto* bytes = std::get_if<std::string>(&read);
    if (!bytes)
        return std::vector<WeatherEntry>{};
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
