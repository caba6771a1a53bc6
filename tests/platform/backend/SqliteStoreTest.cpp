// What only the SQLite store does (the cases both engines share run in tests/server/StoreTest.cpp).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/backend/SqliteStore.h"
#include "tests/support/TempDir.h"

namespace pb = platform::backend;

namespace {

// Writes 4096 bytes that are no database, expects the SqliteStore constructor to throw a
// StoreError mentioning sqlite, and then compares the file with what was written.
TEST(SqliteStoreTest, DamagedFileIsRefusedAndKept) {
    bbtest::TempDir dir{"bb-sqlite"};
    const auto path = dir.file("damaged.sqlite");
    const std::string junk(4096, '\x5a');
    // The stream is a temporary, so it is flushed and closed when this statement ends, before the
    // store opens the path.
    std::ofstream(path, std::ios::binary) << junk;
    try {
        pb::SqliteStore store(path);
        FAIL() << "a damaged file was opened";
    } catch (const pb::StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("sqlite"), std::string::npos) << e.what();
    }
    std::ifstream in(path, std::ios::binary);
    std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, junk);
}

}  // namespace
