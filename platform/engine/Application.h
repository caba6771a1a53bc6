#pragma once
// Application-level queries: quitting, the platform the game runs on, network reachability,
// opening a web address in the desktop's browser, and memory housekeeping.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

enum class NetworkReachability { NotReachable, ReachableViaCarrier, ReachableViaLocalArea };

class Application {
public:
    // The game loop ends after the current frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // "Linux" on desktops; tests and the command line may pretend to be "Android" so the
    // back-key paths run.
    const std::string& platformName() const { return platform_; }
    void setPlatformName(std::string p) { platform_ = std::move(p); }
    bool isAndroid() const { return platform_ == "Android"; }

    NetworkReachability reachability() const { return reachability_; }
    void setReachability(NetworkReachability r) { reachability_ = r; }

    // Opens `url` in the system's browser through the opener a window gives (a headless run has
    // none: nothing opens). Every address asked for is kept, in order, so tests can see it. False
    // when nothing could open it.
    using UrlOpener = std::function<bool(const std::string&)>;
    void setUrlOpener(UrlOpener opener) { urlOpener_ = std::move(opener); }
    bool openUrl(const std::string& url) {
        openedUrls_.push_back(url);
        return urlOpener_ && urlOpener_(url);
    }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

    // Scenes and prefabs are rebuilt from code and hold no cached assets, so releasing unused
    // resources and a full collection have nothing to free; they are counted so callers can
    // be checked.
    void unloadUnusedResources() { ++unloadCalls_; }
    void collectGarbage() { ++collectCalls_; }
    int unloadCalls() const { return unloadCalls_; }
    int collectCalls() const { return collectCalls_; }

private:
    bool quitRequested_ = false;
    std::string platform_ = "Linux";
    NetworkReachability reachability_ = NetworkReachability::ReachableViaLocalArea;
    UrlOpener urlOpener_;
    std::vector<std::string> openedUrls_;
    int unloadCalls_ = 0;
    int collectCalls_ = 0;
};

}  // namespace platform
