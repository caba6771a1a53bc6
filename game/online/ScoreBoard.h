#pragma once
// The ranking screen ("RankingScene"): one stage's best 100 at a time, in five pages of 20
// rows. The drop-down chooses the stage (options 0..5 are stages 1..6), the section buttons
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
#include <string>
#include <string_view>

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

    // The stage shown (1..6) and the page chosen (1..5); both set to 1 when the screen starts.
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

private:
    void fetch();
    void showStatus();

    bool waiting_ = false;  // a fetch of ours has not ended yet
    double retryAt_ = -1;   // game time of the next try while offline; < 0: none due
};

}  // namespace game
