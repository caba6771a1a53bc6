#pragma once
// The ranking screen ("RankingScene"): one stage's best 100 at a time, in five pages of 20
// rows. The drop-down chooses the stage (its options are the ranked stages in order: 0..5 are
// stages 1..6), the section buttons
// the page (ButtonChangeRankingNum, ButtonRankingNum); the rows are fetched and rendered by
// the scene's ranking client (QuickRanking), which reads the stage and the page from the two
// shared fields below.
//
// Scene: "Canvas/Scroll View/Viewport/Content/Panel1" .. "Panel20" with the texts "Text"
// (rank), "Text2" (name), "Text3" (id tag), "Text4" (score), and on Panel1..3 the picture
// "Image"; "Canvas/SectionButton" .. "Canvas/SectionButton5"; the drop-down, its value
// changes sent to SelectRanking; "QuickRanking"; "BGM". Also the status line `statusText`,
// shown while the rows are empty for a reason the player should know: the ranking is offline,
// its answer could not be read, or the chosen page has no records yet.
//
// The player's own row (their ranking name, their name and id tag) is lit on whatever page
// shows it; when the page shown does not, the line `ownRankText` at the bottom says where they
// stand ("#1,234 of 56,789", read from the ranking after each fetch), or that their best is not
// sent yet.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/online/QuickRanking.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticFields.h"

namespace platform {
class Engine;
}

namespace game {

class ScoreBoard : public platform::Behaviour {
public:
    static constexpr int kRows = 20;
    static constexpr int kPages = 5;
    static constexpr std::string_view kPanelPath = "Canvas/Scroll View/Viewport/Content/Panel";
    static constexpr std::string_view kContentPath = "Canvas/Scroll View/Viewport/Content";
    // While the ranking cannot be reached the screen asks again this often (seconds), so it
    // fills in by itself once the server is back.
    static constexpr double kOfflineRetrySeconds = 10.0;

    // The stage shown (a ranked stage, 1..6) and the page chosen (1..5); both set to 1 when the
    // screen starts.
    static platform::StaticField<int> stageNum;
    static platform::StaticField<int> rankingNum;

    ScoreBoard();
    std::string className() const override { return "ScoreBoard"; }
    void start() override;
    void update() override;

    // The drop-down's value changed: that stage's page 1, fetched afresh.
    void SelectRanking();

    // --- Scene data ----------------------------------------------------------------------
    platform::ObjectRef dropdown;
    std::string image, image2, image3;                       // rank pictures of rows 1..3 of page 1
    std::string onImage;                                     // the first section button, selected
    std::string offImage2, offImage3, offImage4, offImage5;  // section buttons 2..5, not selected
    platform::ObjectRef statusText;                          // the status line (a label)
    platform::ObjectRef ownRankText;                         // the player's own place (a label)

    // --- Shared by the section buttons ---------------------------------------------------
    // The page a section button stands for by its object's name ("SectionButton" 1,
    // "SectionButton2" .. "SectionButton5"); 0 for any other name.
    static int SectionPage(std::string_view buttonName);
    // The path of section button `page` (1..5).
    static std::string SectionPath(int page);
    // Every row's four texts emptied.
    static void ClearRows(const platform::Engine& engine);
    // The pictures of rows 1..3 ("Image" of Panel1..3).
    static void PutRowPictures(const platform::Engine& engine, const std::string& first, const std::string& second,
                               const std::string& third);
    // The list back at its top.
    static void ScrollToTop(const platform::Engine& engine);

    // What the status line says after a fetch that ended so, with the chosen page empty or not;
    // empty when the rows speak for themselves.
    static std::string StatusText(QuickRanking::Fetch outcome, bool pageEmpty);

    // Where the player stands in a class, as the ranking last said.
    struct OwnPlace {
        int rank = 0;
        std::int64_t total = 0;
        int score = 0;
    };
    // What the bottom line says: the player's best not sent yet (when there is one and it beats
    // what the ranking holds), else their place; empty when there is neither, or when their row
    // is on the page shown.
    static std::string OwnRankText(const std::optional<OwnPlace>& place, std::optional<int> unsent, bool rowShown);
    // The player's ranking name as the ranking stores it (their name and tag, in NFC).
    static std::string OwnName();

    // The plates of the rows, lit for the player's own.
    static constexpr platform::Color kOwnRow{1.0f, 0.82f, 0.38f, 1};

private:
    void fetch();
    void askOwnPlace();
    void showStatus();
    void showOwn();

    bool waiting_ = false;  // a fetch of ours has not ended yet
    double retryAt_ = -1;   // game time of the next try while offline; < 0: none due
    std::optional<OwnPlace> own_;
    int ownStage_ = 0;                     // the stage own_ is of
    std::vector<platform::Color> plates_;  // each row's own colour, to put back when it is not lit
};

}  // namespace game
