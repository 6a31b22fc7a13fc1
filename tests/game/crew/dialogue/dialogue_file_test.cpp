// Dialogue files: the containers they load into, the name listings, the problems a file can have
// (each named), and groups and dialogues reached as assets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/asset.h"
#include "game/crew/dialogue/dialogue_file.h"
#include "support/temp_assets.h"

namespace game {
namespace {

using Names = std::vector<std::string>;

// Two groups (the second without a starting dialogue) and one loose dialogue; "back" loops to
// "ask", which can still end through "bye".
const char* const goodFile = R"({"type": "DSDialogueContainerSO", "FileName": "crew",
  "DialogueGroups": [
    {"GroupName": "Open", "Dialogues": [
      {"DialogueName": "hello", "Text": "Hello!", "IsStartingDialogue": true, "Choices": [{"Text": "Next", "NextDialogue": "ask"}]},
      {"DialogueName": "ask", "Text": "Ready?", "DialogueType": "MultipleChoice",
       "Choices": [{"Text": "Again", "NextDialogue": "back"}, {"Text": "Bye", "NextDialogue": "bye"}]},
      {"DialogueName": "back", "Text": "Once more.", "Choices": [{"Text": "Next", "NextDialogue": "ask"}]}]},
    {"GroupName": "Close", "Dialogues": [
      {"DialogueName": "bye", "Text": "Bye.", "Choices": [{"Text": "End", "NextDialogue": null}]}]}],
  "UngroupedDialogues": [{"DialogueName": "aside", "Text": "Psst.", "IsStartingDialogue": true}]})";

// Every call writes to the same path, so a later text replaces the earlier one. The result is
// returned by value and stays usable after that. The caller's TempAssets has to be alive here,
// since it supplies the folder that is both written and read.
DialogueFile readText(pel::test::TempAssets& assets, const std::string& text)
{
    assets.write("dialogue/d.json", text);
    return readDialogueFile(assets.path("dialogue/d.json"));
}

TEST(DialogueFile, LoadsGroupsInOrderWithTheirDialoguesAndChoices)
{
    pel::test::TempAssets assets;
    DialogueFile file = readText(assets, goodFile);
    // This has to stop the test rather than only record a failure, because the next line
    // dereferences the container, which is null when a file could not be read. The front() in the
    // message is evaluated only on failure, when the list has at least one entry.
    ASSERT_TRUE(file.problems.empty()) << file.problems.front();
    const DSDialogueContainerSO& c = *file.container;
    EXPECT_EQ(c.FileName, "crew");
    EXPECT_EQ(c.GetDialogueGroupNames(), (Names{"Open", "Close"}));
    // Groups are the keys of an ordered map, so position 0 is the first group in the file. The
    // handle is kept because the lookups below take the group itself and not its name.
    auto open = c.DialogueGroups.Keys()[0];
    auto close = c.DialogueGroups.Keys()[1];
    EXPECT_EQ(c.GetGroupedDialogueNames(open, false), (Names{"hello", "ask", "back"}));
    EXPECT_EQ(c.GetGroupedDialogueNames(open, true), (Names{"hello"}));
    EXPECT_EQ(c.GetGroupedDialogueNames(close, true), Names{}) << "a group without a starting dialogue";
    EXPECT_EQ(c.GetUngroupedDialogueNames(false), (Names{"aside"}));
    // A group that is not one of the container's keys throws, which sets it apart from a known
    // group whose filtered listing is merely empty, as for "Close" above.
    EXPECT_THROW(c.GetGroupedDialogueNames(std::make_shared<DSDialogueGroupSO>(), false), std::out_of_range);

    const DSDialogueSO& ask = *c.DialogueGroups[open][1];
    EXPECT_EQ(ask.DialogueType, DSDialogueType::MultipleChoice);
    ASSERT_EQ(ask.Choices.size(), 2u);
    EXPECT_EQ(ask.Choices[1].Text, "Bye");
    // The link crosses from one group into the other and must resolve to the very object stored
    // there. Links are weak pointers: "ask" and "back" lead to each other, and owning pointers
    // would keep such a pair alive forever.
    EXPECT_EQ(ask.Choices[1].NextDialogue.lock(), c.DialogueGroups[close][0]);
    // A null NextDialogue in the file becomes an empty weak pointer, so an ended conversation
    // shows as expired() and not as an error.
    EXPECT_TRUE(c.DialogueGroups[close][0]->Choices[0].NextDialogue.expired());

    // The star takes up part of the indent, so names line up whether or not they are marked.
    // Groups come in file order, and the loose dialogues follow under their own heading.
    EXPECT_EQ(dialogueListing(c), "dialogue file 'crew' (* starting dialogue)\n"
                                  "group 'Open'\n"
                                  "  * hello\n"
                                  "    ask\n"
                                  "    back\n"
                                  "group 'Close'\n"
                                  "    bye\n"
                                  "ungrouped\n"
                                  "  * aside\n");
}

TEST(DialogueFile, NamesEachProblemWithItsFileAndDialogue)
{
    pel::test::TempAssets assets;
    // Problem messages begin with this full path. It must be the path readText writes to, or no
    // expected message would match.
    const std::string file = assets.path("dialogue/d.json");
    struct Case {
        const char* what;
        const char* text;
        Names problems;
    };
    // Messages count choices from 1, so the second choice is "choice 2", while field paths count
    // from 0, as in Choices[0]. In the loop case 'a' leads into the loop of 'b' and 'c' but is not
    // part of it, so it is not named. Dialogue names must be unique across the whole file: the 'a'
    // inside group 'g' clashes with the loose 'a'. Leaving out Text or FileName is no problem, as
    // the cases without them report nothing extra.
    const Case cases[] = {
        {"a choice leading to a dialogue the file does not hold",
         R"({"type": "DSDialogueContainerSO", "UngroupedDialogues": [
             {"DialogueName": "a", "Choices": [{"Text": "x", "NextDialogue": null}, {"Text": "y", "NextDialogue": "gone"}]}]})",
         {file + ": dialogue 'a': choice 2 leads to 'gone', which the file does not hold"}},
        {"loops the conversation cannot leave, one reported once",
         R"({"type": "DSDialogueContainerSO", "UngroupedDialogues": [
             {"DialogueName": "a", "Choices": [{"NextDialogue": "b"}]},
             {"DialogueName": "b", "Choices": [{"NextDialogue": "c"}]},
             {"DialogueName": "c", "Choices": [{"NextDialogue": "b"}]},
             {"DialogueName": "d", "Choices": [{"NextDialogue": "d"}]}]})",
         {file + ": dialogues 'b' -> 'c' -> 'b' loop with no way out", file + ": dialogues 'd' -> 'd' loop with no way out"}},
        {"two dialogues or groups of one name",
         R"({"type": "DSDialogueContainerSO", "DialogueGroups": [{"GroupName": "g", "Dialogues": [{"DialogueName": "a"}]},
             {"GroupName": "g"}], "UngroupedDialogues": [{"DialogueName": "a"}]})",
         {file + ": two groups are named 'g'", file + ": two dialogues are named 'a'"}},
        {"a field of the wrong kind",
         R"({"type": "DSDialogueContainerSO", "UngroupedDialogues": [{"DialogueName": "a", "Choices": [{"NextDialogue": 3}]}]})",
         {file + ": UngroupedDialogues[0].Choices[0].NextDialogue: expected a dialogue name or null, found 3"}},
        {"a misspelt field",
         R"({"type": "DSDialogueContainerSO", "UngroupedDialogues": [{"DialogueName": "a", "Choices": [{"NextDialog": "a"}]}]})",
         {file + ": UngroupedDialogues[0].Choices[0]: unknown field 'NextDialog'"}},
        {"an unknown dialogue type",
         R"({"type": "DSDialogueContainerSO", "UngroupedDialogues": [{"DialogueName": "a", "DialogueType": "Both"}]})",
         {file + ": UngroupedDialogues[0].DialogueType: expected \"SingleChoice\" or \"MultipleChoice\", found \"Both\""}},
        {"another kind of file", R"({"type": "RegionData"})", {file + ": expected \"type\": \"DSDialogueContainerSO\""}},
        {"a type that is no name", R"({"type": 7})", {file + ": expected \"type\": \"DSDialogueContainerSO\""}},
        {"no object at all", R"([1, 2])", {file + ": expected \"type\": \"DSDialogueContainerSO\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole list is compared, so an additional problem, a missing one or a different order
        // fails the case too.
        EXPECT_EQ(readText(assets, c.text).problems, c.problems);
    }
    // Files that do not parse, within the limits every data file is read with.
    EXPECT_EQ(readDialogueFile(assets.path("dialogue/none.json")).problems, Names{assets.path("dialogue/none.json") + ": no such file"});
    // The first text breaks off inside an object. The second has balanced brackets and is well
    // formed, but nests arrays 300 deep.
    for (const std::string& text : {std::string(R"({"type": )"), std::string(300, '[') + std::string(300, ']')}) {
        DialogueFile broken = readText(assets, text);
        EXPECT_EQ(broken.container, nullptr);
        ASSERT_EQ(broken.problems.size(), 1u);
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        // The parser's own wording is left open; only the leading file path is required.
        EXPECT_EQ(broken.problems[0].rfind(file + ": ", 0), 0u) << broken.problems[0];
    }
}

TEST(DialogueFile, GroupsAndDialoguesAreAssetsOfTheirFile)
{
    pel::test::TempAssets assets;
    assets.write("dialogue/crew.json", goodFile);
    // Assets are named relative to the temporary folder, so the file must be written before this
    // load and the TempAssets object must stay alive throughout.
    auto container = pel::AssetLibrary::load<DSDialogueContainerSO>("dialogue/crew.json");
    auto group = pel::AssetLibrary::load<DSDialogueGroupSO>("dialogue/crew.json#Close");
    auto dialogue = pel::AssetLibrary::load<DSDialogueSO>("dialogue/crew.json#back");
    // Comparing pointers shows that a group loaded by name is the object the container already
    // holds and not a second copy read from the file.
    EXPECT_EQ(group.get(), container->DialogueGroups.Keys()[1].get());
    EXPECT_EQ(dialogue->Text, "Once more.");
    // Names after the # are searched among the loose dialogues as well as in the groups: "back"
    // sits in "Open", "aside" in no group.
    EXPECT_EQ(pel::AssetLibrary::load<DSDialogueSO>("dialogue/crew.json#aside")->Text, "Psst.");

    // Turns a load into comparable text. A load that wrongly succeeds gives "(loaded)", which
    // matches no expected message, and an exception of another type passes through and fails the
    // test.
    auto message = [](auto load) {
        try {
            load();
        } catch (const pel::AssetError& e) {
            return std::string(e.what());
        }
        return std::string("(loaded)");
    };
    EXPECT_EQ(message([] { pel::AssetLibrary::load<DSDialogueSO>("dialogue/crew.json#nobody"); }),
              "dialogue file 'dialogue/crew.json' has no dialogue 'nobody'");
    // A group or dialogue cannot be loaded by file name alone. The message builds its example from
    // the name that was passed in.
    EXPECT_EQ(message([] { pel::AssetLibrary::load<DSDialogueGroupSO>("dialogue/crew.json"); }),
              "no dialogue group 'dialogue/crew.json' (name one as FILE#NAME, e.g. dialogue/crew.json#Greeting)");
    assets.write("dialogue/bad.json", R"({"type": "DSDialogueContainerSO", "UngroupedDialogues": [
        {"DialogueName": "a", "Choices": [{"NextDialogue": "x"}, {"NextDialogue": "y"}]}]})");
    // Both choices lead nowhere, so the file has two problems: the exception quotes the first in
    // full and counts the remaining one as "(and 1 more)". The message holds the asset name and
    // then the full path, because the quoted problem already starts with that path.
    EXPECT_EQ(message([] { pel::AssetLibrary::load<DSDialogueContainerSO>("dialogue/bad.json"); }),
              "dialogue file 'dialogue/bad.json': " + assets.path("dialogue/bad.json") +
                  ": dialogue 'a': choice 1 leads to 'x', which the file does not hold (and 1 more)");
}

}
}
