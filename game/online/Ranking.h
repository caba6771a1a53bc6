#pragma once
// The backend's connectivity probe: when its scene starts it stores one greeting in the class
// "TestClass" ("message"), and neither waits for nor looks at the answer. The server keeps
// that class to its newest records, so probes cannot fill the database. No screen depends on
// it; an answer, good or bad, sets the backend's reachability for the ranking client.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class Ranking : public platform::Behaviour {
public:
    static constexpr const char* kGreeting = "Hello from Blast Batter!";

    std::string className() const override { return "Ranking"; }
    void start() override;
};

}  // namespace game
