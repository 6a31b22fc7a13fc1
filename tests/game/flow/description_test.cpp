// The information panel follows the tour: the lobby text before the tour, else the text of the
// stop the player stands at (one before the tour's next-stop index), also when left open while the
// tour moves on.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/flow/description.h"
#include "game/flow/teleport.h"
#include "support/frame_runner.h"

namespace game {
namespace {

// Opens an information panel and checks which of its texts is enabled as the tour index changes.
// The index is the static Teleport::currentIndex, so it is set after the panel is built and put
// back to 0 when the panel is destroyed. DisplayOnClick opens the panel and picks a text; while
// the panel stays open, later frames pick again.
struct InfoPanel {
    pel::test::TestScene scene;
    Description* description = nullptr;
    pel::GameObject* panel = nullptr;
    pel::ui::Text* lobbyText = nullptr;
    std::vector<pel::ui::Text*> infoText;

    InfoPanel()
    {
        panel = &scene->createObject("Info panel");
        panel->setActive(false);
        // The tests call through Description but run a Description2, so what they check is the
        // derived class's behaviour.
        description = &scene->createObject("Info button").addComponent<Description2>();
        description->infoPanel = panel;
        lobbyText = &scene->createObject("Lobby text", panel).addComponent<pel::ui::Text>();
        description->lobbyText = lobbyText;
        for (int i = 0; i < 4; ++i) {
            auto& t = scene->createObject("Info " + std::to_string(i), panel).addComponent<pel::ui::Text>();
            infoText.push_back(&t);
            description->infoText.push_back(&t);
        }
        scene->begin();
    }
    // Without this a later test would start in the middle of a tour.
    ~InfoPanel() { Teleport::currentIndex = 0; }
    // Reads the components' own flags, which keep their value when the panel is closed; whether
    // the panel is shown is checked separately.
    std::vector<bool> enabled() const
    {
        std::vector<bool> out{lobbyText->enabled()};
        for (auto* t : infoText) out.push_back(t->enabled());
        return out;
    }
};

TEST(Description, ShowsTheLobbyTextBeforeTheTourAndTheCurrentStopsTextDuringIt)
{
    struct Case {
        int tourIndex;
        // Tour index n enables infoText[n], which is place n + 1 here because the lobby text comes
        // first: index 3 sets the fifth flag.
        std::vector<bool> enabled;  // lobby text, then infoText 0..3
    };
    const Case cases[] = {
        {0, {true, false, false, false, false}},
        {1, {false, false, true, false, false}},
        {3, {false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        InfoPanel info;
        Teleport::currentIndex = c.tourIndex;
        info.description->DisplayOnClick();
        EXPECT_TRUE(info.panel->activeSelf());
        EXPECT_EQ(info.enabled(), c.enabled) << "tour index " << c.tourIndex;
    }
}

TEST(Description, LeftOpenItTurnsToTheNextStopsTextAndClosedItStaysClosed)
{
    InfoPanel info;
    Teleport::currentIndex = 1;
    info.description->DisplayOnClick();
    Teleport::currentIndex = 2;
    // The frame alone must change the text from 1 to 2, as there is no second click.
    pel::test::runFrame(*info.scene);
    EXPECT_EQ(info.enabled(), (std::vector<bool>{false, false, false, true, false}));
    info.panel->setActive(false);
    Teleport::currentIndex = 3;
    pel::test::runFrame(*info.scene);
    EXPECT_FALSE(info.panel->activeSelf());
    // With the panel closed the texts are left at index 2 although the tour has moved to 3.
    EXPECT_EQ(info.enabled(), (std::vector<bool>{false, false, false, true, false}));
}

}
}
