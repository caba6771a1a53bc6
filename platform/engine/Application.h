#pragma once
// Application-level queries: quitting, the platform the game runs on, network reachability,
// and memory housekeeping.
#include <string>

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
    int unloadCalls_ = 0;
    int collectCalls_ = 0;
};

}  // namespace platform
