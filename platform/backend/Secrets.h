#pragma once

#include <string>

namespace platform::backend {

// Randomness and hashing for ids, tokens and passwords (getrandom, OpenSSL, libargon2).
class Secrets {
public:
    // `length` characters from [0-9A-Za-z], from the kernel's random source.
    static std::string randomId(std::size_t length);
    // 32 random bytes in hex: a session or installation token.
    static std::string newToken();
    // Lower-case hex SHA-256: tokens are stored only in this form.
    static std::string sha256Hex(const std::string& data);
    // Argon2id encoded hash with a fresh salt.
    static std::string hashPassword(const std::string& password);
    static bool verifyPassword(const std::string& encodedHash, const std::string& password);
    // Whether text can be a token at all: 1 to 256 characters of [0-9A-Za-z._~-]. Tokens travel in
    // HTTP headers, so anything else (a line break above all) is refused before it gets there.
    static bool wellFormedToken(const std::string& token);
};

}  // namespace platform::backend
