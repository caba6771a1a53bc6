#pragma once

#include <memory>
#include <string>

#include "platform/backend/Transport.h"

namespace platform::backend {

class Cancel;

// The backend over HTTP (libcurl) at a server URL such as "http://127.0.0.1:8080". One
// connection, kept alive between calls; every call is bounded by the connect and total timeouts,
// and ends at once, with the error "cancelled", when `cancel` is cancelled from another thread.
class HttpTransport : public Transport {
public:
    HttpTransport(std::string baseUrl, long connectTimeoutMs, long totalTimeoutMs,
                  std::shared_ptr<Cancel> cancel = nullptr);
    ~HttpTransport() override;

    std::string name() const override { return "http"; }
    bool probe() override;
    Result<ServerInfo> health() override;
    Result<Installation> createInstallation() override;
    Result<Record> createRecord(const Caller& caller, const Record& record) override;
    Result<Record> updateRecord(const Caller& caller, const Record& record) override;
    Status deleteRecord(const Caller& caller, const std::string& className, const std::string& objectId) override;
    Result<Record> getRecord(const std::string& className, const std::string& objectId) override;
    Result<std::vector<Record>> find(const Caller& caller, const Query& query) override;
    Result<std::int64_t> count(const Caller& caller, const Query& query) override;
    Result<Record> rankOf(const std::string& className, const std::string& name) override;
    Result<StoredPlay> getPlay(const Caller& caller, const std::string& playId, bool withData) override;
    Result<Session> signUp(const std::string& userName, const std::string& password,
                           const std::string& installationToken) override;
    Result<Session> logIn(const std::string& userName, const std::string& password,
                          const std::string& installationToken) override;
    Status logOut(const std::string& sessionToken) override;
    Result<int> logOutEverywhere(const std::string& sessionToken) override;
    Result<User> currentUser(const std::string& sessionToken) override;

    struct Exchange;

private:
    std::string url(const std::string& path) const { return baseUrl_ + path; }
    std::string baseUrl_;
    long connectTimeoutMs_;
    long totalTimeoutMs_;
    std::shared_ptr<Cancel> cancel_;
    void* curl_ = nullptr;   // CURL*, kept out of the header
    void* multi_ = nullptr;  // CURLM*: the transfer runs in it, so a cancel can wake its wait
};

}  // namespace platform::backend
