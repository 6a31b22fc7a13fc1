// The ocean-area toggle group: restoring the stored label text, ignoring a text that matches no
// label, and storing the chosen toggle's label at once.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/flow/ocean_area_toggle.h"
#include "lobby_fixture.h"

namespace game::test {
namespace {

// Runs an oceanAreaToggle over four labelled toggles in one group and checks both directions
// between the toggles and the stored text. The AreaGroup constructor wires everything up with
// toggle 0 on but does not begin the scene. Text put in the store before start() is what the
// restore sees, while setIsOn() after start() exercises the storing.
struct AreaGroup {
    FreshStore store;
    pel::test::TestScene scene;
    oceanAreaToggle* area = nullptr;
    std::vector<pel::ui::Toggle*> toggles;

    AreaGroup()
    {
        pel::GameObject& group = scene->createObject("Areas");
        auto& toggleGroup = group.addComponent<pel::ui::ToggleGroup>();
        const char* labels[] = {"North Atlantic", "Sargasso Sea", "Benguela", "Ross Sea"};
        for (int i = 0; i < 4; ++i) {
            pel::GameObject& object = scene->createObject(std::string("Toggle ") + labels[i], &group);
            auto& t = object.addComponent<pel::ui::Toggle>();
            t.group = &toggleGroup;
            t.isOn = i == 0;
            // The label is a Text on a child object of the toggle. Its exact spelling is what the
            // tests expect to find in the store.
            scene->createObject("Label", &object).addComponent<pel::ui::Text>().text = labels[i];
            toggles.push_back(&t);
        }
        area = &scene->createObject("Area preference").addComponent<oceanAreaToggle>();
        area->toggleGroup = &toggleGroup;
        area->preferenceKey = "Ocean Area";
    }
    void start()
    {
        scene->begin();
        pel::test::runFrame(*scene);
    }
};

TEST(OceanAreaToggle, RestoresTheStoredLabelAndIgnoresOneThatMatchesNothing)
{
    struct Case {
        const char* stored;  // null: nothing stored
        int on;
    };
    // "benguela" differs from a label only in its first letter's case and still counts as no
    // match. Where nothing matches, toggle 0 stays on because it was on from the start.
    const Case cases[] = {{nullptr, 0}, {"Benguela", 2}, {"benguela", 0}, {"Atlantis", 0}};
    for (const Case& c : cases) {
        AreaGroup g;
        if (c.stored) g.store->setString("Ocean Area", c.stored);
        g.start();
        EXPECT_EQ(Lobby::onIndex(g.toggles), c.on) << (c.stored ? c.stored : "nothing stored");
        // Restoring is not choosing: the store holds what it held.
        EXPECT_EQ(g.store->hasKey("Ocean Area"), c.stored != nullptr);
        // For "Atlantis" toggle 0 is on, yet the store must still say "Atlantis" and not "North
        // Atlantic".
        if (c.stored) {
            EXPECT_EQ(g.store->getString("Ocean Area"), c.stored);
        }
    }
}

TEST(OceanAreaToggle, ChoosingAToggleStoresItsLabelAtOnce)
{
    AreaGroup g;
    g.start();
    // No frame runs between the choice and the check, so the label has to be stored within the
    // setIsOn() call itself.
    g.toggles[3]->setIsOn(true);
    EXPECT_EQ(g.store->getString("Ocean Area"), "Ross Sea");
    g.toggles[1]->setIsOn(true);
    EXPECT_EQ(g.store->getString("Ocean Area"), "Sargasso Sea");
}

}
}
