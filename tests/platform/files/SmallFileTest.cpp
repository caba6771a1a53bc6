// Reading small files whatever stands in their place: only regular files are read, within the
// bound; a FIFO, a device or a directory is refused without being opened.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/files/SmallFile.h"
#include "tests/support/InChild.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using platform::files::Failure;
using platform::files::readHead;
using platform::files::readSmallFile;

namespace {

TEST(SmallFileTest, OnlyRegularFilesWithinTheBoundAreRead) {
    bbtest::TempDir dir{"bb-small-file"};
    std::ofstream(dir.file("plain")) << "0 click Canvas/GoButton\n";
    { std::ofstream empty(dir.file("empty")); }
    fs::create_symlink(dir.file("plain"), dir.file("link-to-plain"));
    fs::create_symlink("/dev/zero", dir.file("link-to-zero"));
    fs::create_symlink(dir.file("gone"), dir.file("dangling"));
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    fs::create_directories(dir.file("folder"));
    // Sparse: larger than the bound without taking the disk space.
    { std::ofstream(dir.file("huge")); }
    fs::resize_file(dir.file("huge"), 2u << 20);

    struct Case {
        const char* name;
        Failure failure;
        const char* why;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"plain", Failure::None, "", 24},
        {"empty", Failure::None, "", 0},
        {"link-to-plain", Failure::None, "", 24},
        {"missing", Failure::Missing, "does not exist", 0},
        {"dangling", Failure::Missing, "does not exist", 0},
        {"link-to-zero", Failure::NotRegular, "is a character device, not a regular file", 0},
        {"fifo", Failure::NotRegular, "is a FIFO, not a regular file", 0},
        {"folder", Failure::NotRegular, "is a directory, not a regular file", 0},
        {"huge", Failure::TooLarge, "is larger than 1 MiB", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In a child: the faults this guards against hang or fill the memory.
        const std::string path = dir.file(c.name);
        const int status = bbtest::inChild(10, [&] {
            const auto f = readSmallFile(path, 1u << 20);
            return f.failure == c.failure && f.why == c.why && f.bytes.size() == c.bytes ? 0 : 1;
        });
        EXPECT_EQ(status, 0) << (status == -1 ? "it hung" : status == -2 ? "it died" : "");
        if (status != 1) continue;
        // It answered otherwise: here, to say how.
        const auto f = readSmallFile(path, 1u << 20);
        EXPECT_EQ(f.failure, c.failure);
        EXPECT_EQ(f.why, c.why);
        EXPECT_EQ(f.bytes.size(), c.bytes);
    }
    // The head of a file of any size: its first bytes and its whole size.
    const auto head = readHead(dir.file("huge"), 100);
    ASSERT_TRUE(head);
    EXPECT_EQ(head.bytes, std::string(100, '\0'));
    EXPECT_EQ(head.size, 2u << 20);
    EXPECT_EQ(readHead(dir.file("plain"), 100).bytes, "0 click Canvas/GoButton\n");
    EXPECT_EQ(readHead(dir.file("fifo"), 100).failure, Failure::NotRegular);
}

}  // namespace
