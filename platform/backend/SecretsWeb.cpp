// What the browser build's client needs of Secrets: token checks and SHA-256 (the key of a
// server's identity file). Passwords are hashed by the server, never in the game, so the
// password functions are not part of this build (nor are OpenSSL and libargon2).
#include <cstddef>  // before <sys/random.h>, which uses size_t

#include <sys/random.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "platform/backend/Secrets.h"

namespace platform::backend {

namespace {

// One constant for each of the 64 rounds of the loop in sha256Hex. The SHA-256 standard fixes
// them, so changing a single one would make the digests disagree with those of other
// implementations.
constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Rotates right. n must stay between 1 and 31, since shifting a 32-bit value by 32 is undefined;
// the calls below use 2 to 25.
std::uint32_t rotr(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

}  // namespace

// Pads a copy of the data to whole 64-byte blocks, then folds the blocks one after another into
// the eight words of h. Empty input is valid and yields one block of padding.
std::string Secrets::sha256Hex(const std::string& data) {
    std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::string m = data;
    const std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
    // A 3-byte message becomes 4 bytes with this marker, 56 with zeros and 64 with the length: one
    // block. A 56-byte message has no room left for the length, so it grows to 128 bytes, two
    // blocks.
    m += static_cast<char>(0x80);
    while (m.size() % 64 != 56) m += '\0';
    // The length in bits goes in big-endian, and counts the data as it was before padding.
    for (int shift = 56; shift >= 0; shift -= 8) m += static_cast<char>((bits >> shift) & 0xff);
    for (std::size_t block = 0; block < m.size(); block += 64) {
        std::array<std::uint32_t, 64> w{};
        for (int i = 0; i < 16; ++i) {
            // Read as unsigned char, because a negative plain char would smear its sign bits over
            // the higher bytes of the word.
            const auto* p = reinterpret_cast<const unsigned char*>(m.data() + block + 4 * static_cast<std::size_t>(i));
            w[i] = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
        }
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        // These are copies, so h still holds the state from before the block when it is added back
        // below. The eighth is called k because h is taken.
        auto [a, b, c, d, e, f, g, k] = h;
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t t1 =
                k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
            const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            k = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        const std::array<std::uint32_t, 8> add = {a, b, c, d, e, f, g, k};
        for (int i = 0; i < 8; ++i) h[i] += add[i];
    }
    std::string out;
    // Eight hex digits and the terminating zero. Leading zeros are printed, which keeps the digest
    // at 64 characters.
    char buf[9];
    for (std::uint32_t v : h) {
        std::snprintf(buf, sizeof buf, "%08x", v);
        out += buf;
    }
    return out;
}

std::string Secrets::randomId(std::size_t length) {
    static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string out;
    while (out.size() < length) {
        unsigned char byte = 0;
        // getentropy is the browser's crypto.getRandomValues.
        if (getentropy(&byte, 1) != 0) throw std::runtime_error("no random source");
        // Byte 247 gives index 61, 'z'; byte 250 is dropped and another is drawn. Without the
        // limit, the first characters of the alphabet would come up more often.
        if (byte < 248) out += kAlphabet[byte % 62];  // 248 = 4 * 62: no bias
    }
    return out;
}

std::string Secrets::newToken() {
    unsigned char bytes[32];
    if (getentropy(bytes, sizeof bytes) != 0) throw std::runtime_error("no random source");
    std::string out;
    // Two digits and the terminating zero, so a token is 64 characters long and passes
    // wellFormedToken.
    char buf[3];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}

// Defined so that the class links in full; a call is a programming error and throws instead of
// returning an unusable hash.
std::string Secrets::hashPassword(const std::string&) {
    throw std::logic_error("passwords are hashed by the ranking server, not in the browser");
}

bool Secrets::verifyPassword(const std::string&, const std::string&) {
    throw std::logic_error("passwords are checked by the ranking server, not in the browser");
}

bool Secrets::wellFormedToken(const std::string& token) {
    if (token.empty() || token.size() > 256) return false;
    for (char c : token) {
        // Compares ASCII ranges directly, so the answer does not depend on the locale and bytes
        // above 127 are refused.
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
                        c == '_' || c == '~' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace platform::backend
