#pragma once
// Reading the small files the game keeps or is given (a script, the backend identity, the first
// bytes of the settings file), where anything may stand in their place: a link to /dev/zero, a
// FIFO nobody writes to, a device, a directory, a file of gigabytes. Only a regular file is
// opened at all (a FIFO or a device is never opened, so it can neither block nor act), and no
// more than the caller's bound is read, so none of these can hang the game or eat its memory.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace platform::files {

enum class Failure {
    None,
    Missing,     // nothing of that name (or a link that leads nowhere)
    NotRegular,  // a FIFO, a device, a directory, a socket
    TooLarge,    // larger than the bound
    Unreadable,  // no permission, an I/O error
};

struct SmallFile {
    std::string bytes;
    // The file's size when it was opened (bytes may hold only its start; see readHead).
    std::uint64_t size = 0;
    Failure failure = Failure::None;
    // What is wrong, to follow the file's name in a message: "is a FIFO, not a regular file",
    // "is larger than 64 KiB", "cannot be read (Permission denied)", "does not exist".
    std::string why;

    explicit operator bool() const { return failure == Failure::None; }
};

// The whole file, when it is a regular file of at most `maxBytes` (links are followed).
SmallFile readSmallFile(const std::filesystem::path& path, std::size_t maxBytes);

// The first `bytes` bytes of a regular file of any size (fewer when it is shorter).
SmallFile readHead(const std::filesystem::path& path, std::size_t bytes);

// "64 KiB", "16 MiB", "100 bytes": a bound as a message names it.
std::string sizeText(std::uint64_t bytes);

}  // namespace platform::files
