#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/backend/Transport.h"

namespace platform::backend {

class Cancel;
class HttpExchange;

// The backend over HTTP at a server URL such as "http://127.0.0.1:8080": the API's requests and
// the reading of their answers. The bytes travel by libcurl on the desktop (one connection, kept
// alive between calls) and by the browser's fetch in the browser build (HttpExchange.h); every
// call is bounded by the connect and total timeouts, and ends at once, with the error
// "cancelled", when `cancel` is cancelled (from another thread on the desktop).
class HttpTransport : public Transport {
public:
    HttpTransport(std::string baseUrl, long connectTimeoutMs, long totalTimeoutMs,
                  std::shared_ptr<Cancel> cancel = nullptr);
    ~HttpTransport() override;

    std::string name() const override { return "http"; }
    Pending<bool> probe() override;
    Pending<Result<ServerInfo>> health() override;
    Pending<Result<Installation>> createInstallation() override;
    Pending<Result<Record>> createRecord(Caller caller, Record record) override;
    Pending<Result<Record>> updateRecord(Caller caller, Record record) override;
    Pending<Status> deleteRecord(Caller caller, std::string className, std::string objectId) override;
    Pending<Result<Record>> getRecord(std::string className, std::string objectId) override;
    Pending<Result<std::vector<Record>>> find(Caller caller, Query query) override;
    Pending<Result<std::int64_t>> count(Caller caller, Query query) override;
    Pending<Result<Record>> rankOf(std::string className, std::string name) override;
    Pending<Result<StoredPlay>> getPlay(Caller caller, std::string playId, bool withData) override;
    Pending<Result<Session>> signUp(std::string userName, std::string password, std::string installationToken) override;
    Pending<Result<Session>> logIn(std::string userName, std::string password, std::string installationToken) override;
    Pending<Status> logOut(std::string sessionToken) override;
    Pending<Result<int>> logOutEverywhere(std::string sessionToken) override;
    Pending<Result<User>> currentUser(std::string sessionToken) override;

    struct Exchange;

private:
    std::string url(const std::string& path) const { return baseUrl_ + path; }
    Pending<Exchange> perform(std::string method, std::string path, std::optional<std::string> body, Caller caller);

    std::string baseUrl_;
    long connectTimeoutMs_;
    long totalTimeoutMs_;
    std::shared_ptr<Cancel> cancel_;
    std::unique_ptr<HttpExchange> http_;
};

}  // namespace platform::backend
