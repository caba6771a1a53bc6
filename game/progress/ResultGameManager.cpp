#include "game/progress/ResultGameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/progress/StageSelectManager.h"
#include "game/state/BackKey.h"
#include "game/state/HomeValues.h"
#include "game/state/Music.h"
#include "game/state/PlayRecord.h"
#include "game/state/RankingSubmitter.h"
#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Label.h"

namespace game {

namespace {

void setActive(const platform::ObjectRef& o, bool on) {
    if (o) o->setActive(on);
}

void setText(const platform::Handle<platform::Label>& label, int value) {
    if (label) label->setText(std::to_string(value));
}

int plusOne(int v) {
    return static_cast<int>(static_cast<uint32_t>(v) + 1u);
}

}  // namespace

ResultGameManager::ResultGameManager() {
    BB_EXPOSE(SetDistance);
    BB_EXPOSE(SetHomerun);
    BB_EXPOSE(SetCrush);
    BB_EXPOSE(SetCrushRate);
    BB_EXPOSE(SetPoints);
    BB_EXPOSE(SetHighScore);
}

std::string ResultGameManager::CrushRateText(int32_t crushNum, int32_t targetNum) {
    // A stage without targets has crushed none of them.
    if (targetNum == 0) return "0";
    const float rate = static_cast<float>(crushNum) / static_cast<float>(targetNum) * 100.0f;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(std::round(rate)));
    std::string s(buf);
    return s == "-0" ? "0" : s;
}

void ResultGameManager::start() {
    auto& e = engine();
    e.app().unloadUnusedResources();
    e.app().collectGarbage();

    Music::ApplySwitch(e);

    perTMP = e.find("Canvas/PerTMP");
    if (auto* canvas = e.find("Canvas")) {
        auto label = [canvas](const char* name) -> platform::Label* {
            auto* o = canvas->child(name);
            return o ? o->getComponent<platform::Label>() : nullptr;
        };
        distanceTMP = label("DistanceTMP");
        homerunTMP = label("HomerunTMP");
        crushTMP = label("CrushTMP");
        pointsTMP = label("NumTMP");
        highscoreTMP = label("HighScoreTMP");
        crushRateTMP = label("CrushPerNumTMP");
    }

    startButton_ = e.find("Canvas/StartButton");
    titleButton_ = e.find("Canvas/TitleButton");
    stageButton_ = e.find("Canvas/StageButton");
    newImage_ = e.find("Canvas/NewImage");
    rankinImage_ = e.find("Canvas/RankinImage");
    titleButton2_ = e.find("Canvas/TitleButton2");
    rankText_ = e.find("Canvas/RankText");
    for (auto* o :
         {&perTMP, &startButton_, &titleButton_, &stageButton_, &newImage_, &rankinImage_, &titleButton2_, &rankText_})
        setActive(*o, false);

    flag = true;
    submitRanking();
}

void ResultGameManager::submitRanking() {
    auto& e = engine();
    auto* quick = e.find("QuickRanking");
    if (!quick) return;

    StoredSettings settings(e);
    const StageTable::Row& stage = StageTable::row(StageSelectManager::stageNum);
    bool submit = false;
    // The very first play always goes up: there is no best to beat yet.
    if (settings.get(StoredSettings::firstplay) == 1)
        submit = true;
    else if (stage.ranked())
        submit = PlayRecord::point > settings.get(stage.bestKey());
    if (!submit) return;

    auto* client = quick->getComponent<RankingSubmitter>();
    if (!client) {
        e.log().warning(className(), "\"QuickRanking\" carries no ranking client; the score is not submitted");
        return;
    }
    client->SaveRanking(HomeValues::playerName.get() + HomeValues::id.get(), PlayRecord::point, nullptr);
}

void ResultGameManager::update() {
    auto& e = engine();
    if (BackKey::QuitStoringHat(e)) return;

    if (flag) {
        invoke("SetDistance", kDistanceDelay);
        invoke("SetHomerun", kHomerunDelay);
        invoke("SetCrush", kCrushDelay);
        invoke("SetCrushRate", kCrushRateDelay);
        invoke("SetPoints", kPointsDelay);
        invoke("SetHighScore", kHighScoreDelay);
        flag = false;
    }
}

void ResultGameManager::SetDistance() {
    setText(distanceTMP, PlayRecord::highDistance);
}

void ResultGameManager::SetHomerun() {
    setText(homerunTMP, PlayRecord::homerunNum);
}

void ResultGameManager::SetCrush() {
    setText(crushTMP, PlayRecord::crushNum);
}

void ResultGameManager::SetCrushRate() {
    if (crushRateTMP) crushRateTMP->setText(CrushRateText(PlayRecord::crushNum, PlayRecord::targetNum));
    setActive(perTMP, true);
}

void ResultGameManager::SetPoints() {
    setText(pointsTMP, PlayRecord::point);

    StoredSettings settings(engine());
    const int firstplay = settings.get(StoredSettings::firstplay);
    // Only 1 is the very first play. Any other value is a later play: a flag that is neither
    // 0 nor 1 must not keep the player on the home-only result for good.
    const bool firstPlay = firstplay == 1;
    if (!firstPlay) {
        setActive(startButton_, true);
        setActive(stageButton_, true);
        setActive(titleButton_, true);
    } else {
        // The very first result only offers the way home.
        setActive(titleButton2_, true);
    }

    const StageTable::Row& stage = StageTable::row(StageSelectManager::stageNum);
    // The play's count, its flags and its new best are one outcome: stored in one transaction,
    // so a kill never keeps the count and loses the best.
    const StoredSettings::Batch outcome(settings);
    if (firstPlay) {
        // The very first play is stage 1's. Counters only grow: it counts as one, never as fewer
        // than stored.
        const auto plays = StageTable::row(1).playsKey();
        settings.set(plays, std::max(1, settings.get(plays)));
        settings.set(StoredSettings::firstplay, 0);
    } else {
        if (firstplay != 0) settings.set(StoredSettings::firstplay, 0);
        if (stage.ranked()) {
            const int plays = settings.get(stage.playsKey());
            // A first result of a stage that opens a uniform brings it to the costume room.
            if (!stage.uniformNotice.empty()) {
                if (settings.get(stage.uniformNoticeKey()) == 0) settings.set(stage.uniformNoticeKey(), 1);
                if (plays == 0) setActive(newImage_, true);
            }
            settings.set(stage.playsKey(), plusOne(plays));
        }
    }

    SetHighScore();
}

void ResultGameManager::SetHighScore() {
    // The ranking's word on the new best (its place, or that it is not sent yet) comes with it.
    setActive(rankText_, true);
    const StageTable::Row& stage = StageTable::row(StageSelectManager::stageNum);
    if (!stage.ranked()) return;
    StoredSettings settings(engine());
    const auto key = stage.bestKey();
    const int best = settings.get(key);
    if (best < PlayRecord::point) {
        setText(highscoreTMP, PlayRecord::point);
        settings.set(key, PlayRecord::point);
    } else {
        setText(highscoreTMP, best);
    }
}

}  // namespace game
