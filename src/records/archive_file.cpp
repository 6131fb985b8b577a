#include "records/archive_file.h"

#include "fields/field_texts.h"
#include "records/archive.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvenor {

namespace {

ArchiveFileRefused notAnArchive(const std::string& fileName, FieldText kind)
{
    return {fieldText(FieldText::FileNotAnArchive, {fileName, fieldText(kind)})};
}

ArchiveFileRefused unreadable(const std::string& fileName)
{
    return {fieldText(FieldText::FileUnreadable, {fileName})};
}

// What a file that is no regular one is, in the words of the message.
FieldText kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return FieldText::FileFolder;
    if (S_ISFIFO(mode))
        return FieldText::FilePipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FieldText::FileDevice;
    if (S_ISSOCK(mode))
        return FieldText::FileSocket;
    return FieldText::FileIrregular;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::variant<std::string, ArchiveFileRefused> readArchiveFile(const std::string& path, const std::string& fileName)
{
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) {
        // A socket refuses to be opened, and so does a device with nothing
        // behind it (or no terminal for /dev/tty): what it is, the file's kind says.
        struct stat kind {};
        if ((errno == ENXIO || errno == ENODEV) && ::stat(path.c_str(), &kind) == 0 && !S_ISREG(kind.st_mode))
            return notAnArchive(fileName, kindOf(kind.st_mode));
        return unreadable(fileName);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return unreadable(fileName);
    if (!S_ISREG(info.st_mode))
        return notAnArchive(fileName, kindOf(info.st_mode));
    // Not waiting was for the open alone: a file on a network's or a user
    // space's file system may answer a read without waiting with "try again".
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return unreadable(fileName);
    if (auto tooLarge = archiveSizeRefusal(static_cast<std::uintmax_t>(info.st_size)))
        return ArchiveFileRefused{*tooLarge};
    // A file that grows while it is read is stopped at the limit all the same.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return unreadable(fileName);
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (auto tooLarge = archiveSizeRefusal(bytes.size()))
            return ArchiveFileRefused{*tooLarge};
    }
}

}  // namespace talvenor
