#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/backend/Transport.h"

namespace platform::backend {

class SqliteStore;

// The backend in-process: the server's own Service and SQLite store, in a file of the data
// directory, so the ranking works offline on one machine.
class EmbeddedTransport : public Transport {
public:
    // Opens (or creates) <dataDir>/backend.sqlite; an empty dataDir keeps it in memory. A damaged file is renamed aside
    // (backend.sqlite.damaged) with a message to `log`, and a fresh one is started.
    // Throws StoreError when no database can be opened at all.
    EmbeddedTransport(const std::string& dataDir, const std::function<void(const std::string&)>& log);
    ~EmbeddedTransport() override;

    std::string name() const override { return "embedded"; }
    bool probe() override { return true; }
    Result<Installation> createInstallation() override { return service_->createInstallation(); }
    Result<Record> createRecord(const Caller& c, const Record& r) override { return service_->createRecord(c, r); }
    Result<Record> updateRecord(const Caller& c, const Record& r) override { return service_->updateRecord(c, r); }
    Status deleteRecord(const Caller& c, const std::string& cls, const std::string& id) override {
        return service_->deleteRecord(c, cls, id);
    }
    Result<Record> getRecord(const std::string& cls, const std::string& id) override {
        return service_->getRecord(cls, id);
    }
    Result<std::vector<Record>> find(const Caller& c, const Query& q) override { return service_->find(c, q); }
    Result<std::int64_t> count(const Caller& c, const Query& q) override { return service_->count(c, q); }
    Result<StoredPlay> getPlay(const Caller& caller, const std::string& playId, bool withData) override {
        return service_->getPlay(caller, playId, withData);
    }
    Result<Record> rankOf(const std::string& cls, const std::string& name) override {
        auto place = service_->rankOf(cls, name);
        if (!place) return place.error();
        return place.value().record;
    }
    Result<Session> signUp(const std::string& u, const std::string& p, const std::string& inst) override {
        return service_->signUp(u, p, inst);
    }
    Result<Session> logIn(const std::string& u, const std::string& p, const std::string& inst) override {
        return service_->logIn(u, p, inst);
    }
    Status logOut(const std::string& token) override { return service_->logOut(token); }
    Result<int> logOutEverywhere(const std::string& token) override { return service_->logOutEverywhere(token); }
    Result<User> currentUser(const std::string& token) override { return service_->currentUser(token); }

private:
    std::unique_ptr<SqliteStore> store_;
    std::unique_ptr<Service> service_;
};

}  // namespace platform::backend
