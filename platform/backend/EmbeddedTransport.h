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
    Pending<bool> probe() override { return immediately(true); }
    Pending<Result<Installation>> createInstallation() override { return immediately(service_->createInstallation()); }
    Pending<Result<Record>> createRecord(Caller c, Record r) override {
        return immediately(service_->createRecord(c, r));
    }
    Pending<Result<Record>> updateRecord(Caller c, Record r) override {
        return immediately(service_->updateRecord(c, r));
    }
    Pending<Status> deleteRecord(Caller c, std::string cls, std::string id) override {
        return immediately(service_->deleteRecord(c, cls, id));
    }
    Pending<Result<Record>> getRecord(std::string cls, std::string id) override {
        return immediately(service_->getRecord(cls, id));
    }
    Pending<Result<std::vector<Record>>> find(Caller c, Query q) override { return immediately(service_->find(c, q)); }
    Pending<Result<std::int64_t>> count(Caller c, Query q) override { return immediately(service_->count(c, q)); }
    Pending<Result<StoredPlay>> getPlay(Caller caller, std::string playId, bool withData) override {
        return immediately(service_->getPlay(caller, playId, withData));
    }
    Pending<Result<Record>> rankOf(std::string cls, std::string name) override {
        auto place = service_->rankOf(cls, name);
        if (!place) return immediately(Result<Record>(place.error()));
        return immediately(Result<Record>(place.value().record));
    }
    Pending<Result<Session>> signUp(std::string u, std::string p, std::string inst) override {
        return immediately(service_->signUp(u, p, inst));
    }
    Pending<Result<Session>> logIn(std::string u, std::string p, std::string inst) override {
        return immediately(service_->logIn(u, p, inst));
    }
    Pending<Status> logOut(std::string token) override { return immediately(service_->logOut(token)); }
    Pending<Result<int>> logOutEverywhere(std::string token) override {
        return immediately(service_->logOutEverywhere(token));
    }
    Pending<Result<User>> currentUser(std::string token) override { return immediately(service_->currentUser(token)); }

private:
    std::unique_ptr<SqliteStore> store_;
    std::unique_ptr<Service> service_;
};

}  // namespace platform::backend
