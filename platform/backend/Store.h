#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend/Query.h"
#include "platform/backend/Record.h"

namespace platform::backend {

// Wall-clock milliseconds since the epoch: record times and session expiry.
std::int64_t nowMs();

// The storage engine failed (database unreachable, disk full, ...). Never carries secrets.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct StoredUser {
  std::string id;
  std::string name;
  std::string passwordHash;  // Argon2id encoded string
};

// Who creates or asks to change a record. userId is empty when no user is logged in.
struct Owner {
  std::string installationId;
  std::string userId;
};

// A class kept to its best `limit` records by the integer field `field` (descending; among equal
// values the older record stays).
struct KeepBest {
  std::string field;
  int limit = 100;
};

enum class Change { Done, NotFound, NotOwner };

// Persistent storage of installations, users, sessions and records. Every method is one atomic
// step and safe to call from many threads at once. Tokens arrive here only as hashes.
class Store {
 public:
  virtual ~Store() = default;
  virtual std::string engineName() const = 0;

  virtual void addInstallation(const std::string& id, const std::string& tokenHash) = 0;
  virtual std::optional<std::string> installationByToken(const std::string& tokenHash) = 0;

  // False when the name is taken.
  virtual bool addUser(const StoredUser& user) = 0;
  virtual std::optional<StoredUser> userByName(const std::string& name) = 0;
  virtual void addSession(const std::string& tokenHash, const std::string& userId,
                          std::int64_t expiresAtMs) = 0;
  virtual std::optional<StoredUser> userBySession(const std::string& tokenHash,
                                                  std::int64_t nowMs) = 0;
  virtual bool removeSession(const std::string& tokenHash) = 0;

  // Inserts the record (its objectId already chosen). With `keep`, trims the class in the same
  // transaction. Returns whether the new record is still stored afterwards.
  virtual bool createRecord(const Record& record, const Owner& owner,
                            const std::optional<KeepBest>& keep) = 0;
  // Sets the given fields of an existing record, keeping the others; owner only. `keep` is the
  // class's rule, as given to createRecord.
  virtual Change updateRecord(const Record& record, const Owner& requester,
                              const std::optional<KeepBest>& keep) = 0;
  virtual Change deleteRecord(const std::string& className, const std::string& objectId,
                              const Owner& requester) = 0;
  virtual std::optional<Record> getRecord(const std::string& className,
                                          const std::string& objectId) = 0;
  // Field names in queries reach the engine only as bound parameters.
  virtual std::vector<Record> find(const Query& query) = 0;
  virtual std::int64_t count(const Query& query) = 0;
};

}  // namespace platform::backend
