// The stored settings opened on a damaged or hostile file: the input is the bytes of
// "settings.db". Whatever they are, opening answers with values or a message and loses
// nothing: a file set aside holds exactly those bytes, a refused file is left as it was, and a
// file that was read keeps every value it gave through a group of writes and a reopen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "fuzz/FuzzCheck.h"
#include "platform/settings/SettingsStore.h"

namespace fs = std::filesystem;
using platform::SettingsStore;

namespace {

fs::path dir;
std::stringstream quiet;  // the store's messages to standard error, unread

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void removeDir() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string tmpl = (fs::temp_directory_path() / "bb-settings-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    std::atexit(removeDir);
    std::cerr.rdbuf(quiet.rdbuf());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return 0;
    quiet.str({});
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
    const fs::path file = dir / SettingsStore::kFileName;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }

    std::vector<SettingsStore::Entry> loaded;
    {
        SettingsStore s(dir);
        if (!s.setAsidePath().empty())
            BB_FUZZ_CHECK(readAll(s.setAsidePath()) == bytes, "a file set aside does not hold the damaged bytes");
        if (s.refusedNewerFile()) BB_FUZZ_CHECK(readAll(file) == bytes, "a refused file was changed");
        BB_FUZZ_CHECK(s.persistent() || !s.messages().empty(), "settings kept in memory without a word");
        loaded = s.all();
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            const auto& e = loaded[i];
            if (i > 0) BB_FUZZ_CHECK(loaded[i - 1].key < e.key, "keys out of order or twice");
            BB_FUZZ_CHECK(s.hasKey(e.key), "a listed key is missing");
            if (e.type == SettingsStore::Type::Int)
                BB_FUZZ_CHECK(s.getInt(e.key, ~e.intValue) == e.intValue, "an int reads back otherwise");
            else
                BB_FUZZ_CHECK(s.getString(e.key, e.stringValue + "?") == e.stringValue,
                              "a string reads back otherwise");
        }
        if (!s.persistent() || !s.setAsidePath().empty()) return 0;
        {
            SettingsStore::Batch group(s);
            s.setInt("fuzz-int", 7);
            s.setString("fuzz-text", "seven");
        }
        if (s.failedWrites() != 0) return 0;  // reported; nothing more to hold it to
    }
    SettingsStore again(dir);
    BB_FUZZ_CHECK(again.setAsidePath().empty() && again.persistent(), "a file it wrote is damaged on reopen");
    BB_FUZZ_CHECK(again.getInt("fuzz-int", 0) == 7 && again.getString("fuzz-text", "") == "seven",
                  "a stored group is lost");
    for (const auto& e : loaded) {
        if (e.key == "fuzz-int" || e.key == "fuzz-text") continue;
        BB_FUZZ_CHECK(again.hasKey(e.key), "a value the file held is lost");
        if (e.type == SettingsStore::Type::Int)
            BB_FUZZ_CHECK(again.getInt(e.key, ~e.intValue) == e.intValue, "a value the file held changed");
        else
            BB_FUZZ_CHECK(again.getString(e.key, e.stringValue + "?") == e.stringValue,
                          "a value the file held changed");
    }
    return 0;
}
