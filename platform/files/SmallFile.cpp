#include "platform/files/SmallFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform::files {

namespace {

std::string typeName(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

SmallFile failed(Failure f, std::string why) {
    SmallFile out;
    out.failure = f;
    out.why = std::move(why);
    return out;
}

SmallFile fromErrno(int err) {
    if (err == ENOENT || err == ENOTDIR) return failed(Failure::Missing, "does not exist");
    return failed(Failure::Unreadable, std::string("cannot be read (") + std::strerror(err) + ")");
}

SmallFile notRegular(mode_t mode) {
    return failed(Failure::NotRegular, "is " + typeName(mode) + ", not a regular file");
}

SmallFile tooLarge(std::size_t maxBytes) {
    return failed(Failure::TooLarge, "is larger than " + sizeText(maxBytes));
}

// `whole`: the file must fit in `maxBytes`; otherwise only its first `maxBytes` are read.
SmallFile read(const std::filesystem::path& path, std::size_t maxBytes, bool whole) {
    // The type first, by name: a FIFO or a device is never opened (opening a FIFO can wait for
    // a writer, and opening some devices acts on them).
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return fromErrno(errno);
    if (!S_ISREG(st.st_mode)) return notRegular(st.st_mode);
    if (whole && static_cast<std::uint64_t>(st.st_size) > maxBytes) return tooLarge(maxBytes);
    // O_NONBLOCK: should something else have been put in its place meanwhile, the open cannot
    // wait on it either; the descriptor's own type is checked again below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return fromErrno(errno);
    SmallFile out;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const mode_t mode = st.st_mode;
        ::close(fd);
        return notRegular(mode);
    }
    out.size = static_cast<std::uint64_t>(st.st_size);
    if (whole && out.size > maxBytes) {
        ::close(fd);
        return tooLarge(maxBytes);
    }
    // One byte past the bound tells a file that grew since the check.
    const std::size_t want = whole ? maxBytes + 1 : maxBytes;
    out.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(out.size, want)));
    std::size_t got = 0;
    while (got < want) {
        if (got == out.bytes.size()) out.bytes.resize(std::min(want, std::max<std::size_t>(got * 2, 4096)));
        const ssize_t n = ::read(fd, out.bytes.data() + got, out.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return fromErrno(err);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.bytes.resize(got);
    if (whole && got > maxBytes) return tooLarge(maxBytes);
    return out;
}

}  // namespace

SmallFile readSmallFile(const std::filesystem::path& path, std::size_t maxBytes) {
    return read(path, maxBytes, true);
}

SmallFile readHead(const std::filesystem::path& path, std::size_t bytes) {
    return read(path, bytes, false);
}

std::string sizeText(std::uint64_t bytes) {
    constexpr std::uint64_t kKiB = 1024, kMiB = 1024 * 1024;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace platform::files
