/*
 * Draws random ids and tokens from the kernel and turns tokens and passwords into the forms that
 * are stored. Ids, tokens and password salts all take their bytes from one helper, which fills the
 * whole buffer or throws. The functions share no state and need no order of calls, save that a
 * password is verified against the encoded text an earlier hash returned.
 */
#include "platform/backend/Secrets.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <argon2.h>
#include <openssl/sha.h>

namespace platform::backend {

namespace {

// Loops because getrandom may deliver fewer bytes than asked for, or be interrupted by a signal
// (EINTR), when it is simply asked again. Callers get a full buffer or an exception.
void fillRandom(unsigned char* out, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = getrandom(out + got, n - got, 0);
        if (r < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("no random source");
        }
        got += static_cast<std::size_t>(r);
    }
}

std::string hex(const unsigned char* p, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    s.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        // High four bits first: the byte 0xAF becomes "af".
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// OWASP's Argon2id baseline: 19 MiB, 2 passes, 1 lane.
constexpr std::uint32_t kTimeCost = 2;
constexpr std::uint32_t kMemoryKiB = 19 * 1024;
constexpr std::uint32_t kLanes = 1;
constexpr std::size_t kSaltLen = 16;
constexpr std::size_t kHashLen = 32;

}  // namespace

std::string Secrets::randomId(std::size_t length) {
    static const char* alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string id;
    id.reserve(length);
    unsigned char buf[64];
    while (id.size() < length) {
        fillRandom(buf, sizeof buf);
        for (unsigned char b : buf) {
            if (b >= 248) continue;  // 248 = 4 * 62: keeps the draw uniform
            // The largest byte let through, 247, gives 247 % 62 = 61, the last letter; so each
            // character stands for exactly four byte values.
            id += alphabet[b % 62];
            if (id.size() == length) break;
        }
    }
    return id;
}

std::string Secrets::newToken() {
    unsigned char buf[32];
    fillRandom(buf, sizeof buf);
    return hex(buf, sizeof buf);
}

std::string Secrets::sha256Hex(const std::string& data) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    return hex(digest, sizeof digest);
}

std::string Secrets::hashPassword(const std::string& password) {
    unsigned char salt[kSaltLen];
    fillRandom(salt, sizeof salt);
    // The length counts the closing zero byte, which lets the buffer be read as a C string below.
    std::size_t len = argon2_encodedlen(kTimeCost, kMemoryKiB, kLanes, kSaltLen, kHashLen, Argon2_id);
    std::vector<char> encoded(len);
    int rc = argon2id_hash_encoded(kTimeCost, kMemoryKiB, kLanes, password.data(), password.size(), salt, kSaltLen,
                                   kHashLen, encoded.data(), encoded.size());
    if (rc != ARGON2_OK) throw std::runtime_error(std::string("password hashing failed: ") + argon2_error_message(rc));
    return std::string(encoded.data());
}

bool Secrets::verifyPassword(const std::string& encodedHash, const std::string& password) {
    // Costs and salt are read from the encoded hash itself, so hashes made before a change of the
    // constants still verify. A malformed hash counts as a mismatch.
    return argon2id_verify(encodedHash.c_str(), password.data(), password.size()) == ARGON2_OK;
}

bool Secrets::wellFormedToken(const std::string& token) {
    if (token.empty() || token.size() > 256) return false;
    for (char c : token) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
                        c == '_' || c == '~' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace platform::backend
