// Dialogue files: reading one into a container, checking its references, the listing, and the
// asset loaders of containers, groups and dialogues.
#include "game/crew/dialogue/dialogue_file.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/scene/asset.h"
#include "engine/scene/json_file.h"
#include "game/crew/dialogue/collection_utility.h"

namespace game {

namespace {

using nlohmann::json;

// Turns a JSON dialogue file into a container of dialogues linked by their choices, prints its
// listing, and serves containers, groups and dialogues as assets. A Reader first builds the
// dialogues while noting the names their choices lead to, then looks those names up, then searches
// for conversations that cannot end. That order matters, since a target may stand later in the
// file and the search follows finished links. A wrong shape throws ShapeError and leaves no
// container, whereas duplicate names, unknown targets and endless loops are collected beside a
// finished one. The container loader accepts only a file without problems.
struct ShapeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string named(const std::string& name) { return "'" + name + "'"; }

// A member of object at where: absent gives fallback; present it must pass is.
template <class T>
T member(const json& object, const char* key, const std::string& where, bool (json::*is)() const noexcept, const char* expected,
         T fallback)
{
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    // A null value counts as present, so "Text": null fails here instead of giving the fallback.
    if (!((*it).*is)()) throw ShapeError(where + "." + key + ": expected " + expected + ", found " + pel::detail::describeJson(*it));
    return it->get<T>();
}

// A misspelt field would otherwise read as absent (a choice leading nowhere, say).
void onlyFields(const json& object, const std::string& where, std::initializer_list<const char*> known)
{
    for (const auto& item : object.items()) {
        const std::string& key = item.key();
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
            throw ShapeError(where + (where.empty() ? "" : ": ") + "unknown field '" + key + "'");
    }
}

const json& listMember(const json& object, const char* key, const std::string& where)
{
    // Static because the caller gets a reference, which must stay valid after the call.
    static const json empty = json::array();
    auto it = object.find(key);
    if (it == object.end()) return empty;
    if (!it->is_array()) throw ShapeError(where + "." + key + ": expected a list, found " + pel::detail::describeJson(*it));
    return *it;
}

// Serves one file: pending_, byName_ and order_ fill up during read and are not cleared, so each
// file needs a Reader of its own.
class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    DialogueFile read(const json& document)
    {
        DialogueFile result;
        try {
            // A document that is not an object also yields end(), so the test below stops before
            // *type is read.
            auto type = document.is_object() ? document.find("type") : document.end();
            if (type == document.end() || *type != "DSDialogueContainerSO")
                throw ShapeError("expected \"type\": \"DSDialogueContainerSO\"");
            onlyFields(document, "", {"type", "FileName", "DialogueGroups", "UngroupedDialogues"});
            auto container = std::make_shared<DSDialogueContainerSO>();
            container->Initialize(member<std::string>(document, "FileName", "", &json::is_string, "a text", ""));
            const json& groups = listMember(document, "DialogueGroups", "");
            for (std::size_t g = 0; g < groups.size(); ++g) readGroup(*container, groups[g], "DialogueGroups[" + std::to_string(g) + "]");
            const json& loose = listMember(document, "UngroupedDialogues", "");
            for (std::size_t d = 0; d < loose.size(); ++d)
                container->UngroupedDialogues.push_back(readDialogue(loose[d], "UngroupedDialogues[" + std::to_string(d) + "]"));
            result.container = std::move(container);
        } catch (const ShapeError& e) {
            std::string what = e.what();
            // For a top-level field where is empty, so member builds ".FileName: expected a text,
            // ..." and the leading dot is cut here. Only the shape error is returned; duplicate
            // names noted in problems_ up to then are left out.
            result.problems.push_back(file_ + ": " + (what.front() == '.' ? what.substr(1) : what));
            return result;
        }
        resolveChoices();
        // Needs the resolved links: before resolveChoices every NextDialogue is empty, which
        // counts as an ending, so no loop would be found.
        findLoopsWithoutEnd();
        result.problems = std::move(problems_);
        return result;
    }

private:
    // A link whose target is known only by name so far. The choice is held by index because the
    // choices are still a local vector of readDialogue at that moment and move into the dialogue
    // afterwards.
    struct PendingChoice {
        DSDialogueSO* from;
        std::size_t choice;
        std::string target;
    };

    void readGroup(DSDialogueContainerSO& container, const json& spec, const std::string& where)
    {
        if (!spec.is_object()) throw ShapeError(where + ": expected a group, found " + pel::detail::describeJson(spec));
        onlyFields(spec, where, {"GroupName", "Dialogues"});
        auto group = std::make_shared<DSDialogueGroupSO>();
        group->Initialize(member<std::string>(spec, "GroupName", where, &json::is_string, "a text", ""));
        // Runs before the group is added, so it does not meet itself. Groups are keyed by pointer,
        // so two of the same name are both kept and merely reported.
        for (const auto& other : container.DialogueGroups.Keys())
            if (other->GroupName == group->GroupName) problems_.push_back(file_ + ": two groups are named " + named(group->GroupName));
        const json& dialogues = listMember(spec, "Dialogues", where);
        // Added with an empty list first, so that a group without dialogues is still a key and
        // appears in the listing. AddItem then finds the key and extends its list.
        container.DialogueGroups.Add(group, {});
        for (std::size_t d = 0; d < dialogues.size(); ++d)
            CollectionUtility::AddItem(container.DialogueGroups, group, readDialogue(dialogues[d], where + ".Dialogues[" + std::to_string(d) + "]"));
    }

    // Returns a dialogue whose links are still empty, after entering it in byName_ and order_. The
    // caller must store it in the container, which owns it; order_ and pending_ hold plain
    // pointers.
    std::shared_ptr<DSDialogueSO> readDialogue(const json& spec, const std::string& where)
    {
        if (!spec.is_object()) throw ShapeError(where + ": expected a dialogue, found " + pel::detail::describeJson(spec));
        onlyFields(spec, where, {"DialogueName", "Text", "DialogueType", "IsStartingDialogue", "Choices"});
        auto dialogue = std::make_shared<DSDialogueSO>();
        std::string name = member<std::string>(spec, "DialogueName", where, &json::is_string, "a text", "");
        std::string type = member<std::string>(spec, "DialogueType", where, &json::is_string, "\"SingleChoice\" or \"MultipleChoice\"",
                                               "SingleChoice");
        if (type != "SingleChoice" && type != "MultipleChoice")
            throw ShapeError(where + ".DialogueType: expected \"SingleChoice\" or \"MultipleChoice\", found \"" + type + "\"");
        std::vector<DSDialogueChoiceData> choices;
        const json& choiceSpecs = listMember(spec, "Choices", where);
        for (std::size_t c = 0; c < choiceSpecs.size(); ++c) {
            std::string at = where + ".Choices[" + std::to_string(c) + "]";
            const json& choice = choiceSpecs[c];
            if (!choice.is_object()) throw ShapeError(at + ": expected a choice, found " + pel::detail::describeJson(choice));
            onlyFields(choice, at, {"Text", "NextDialogue"});
            // A choice that leads nowhere gets an entry too, so that c is also its position in the
            // finished Choices.
            choices.push_back({member<std::string>(choice, "Text", at, &json::is_string, "a text", ""), {}});
            auto next = choice.find("NextDialogue");
            if (next == choice.end() || next->is_null()) continue;
            if (!next->is_string()) throw ShapeError(at + ".NextDialogue: expected a dialogue name or null, found " + pel::detail::describeJson(*next));
            pending_.push_back({dialogue.get(), c, next->get<std::string>()});
        }
        dialogue->Initialize(name, member<std::string>(spec, "Text", where, &json::is_string, "a text", ""), std::move(choices),
                             type == "SingleChoice" ? DSDialogueType::SingleChoice : DSDialogueType::MultipleChoice,
                             member<bool>(spec, "IsStartingDialogue", where, &json::is_boolean, "true or false", false));
        // emplace keeps the first dialogue of a name, and choices lead to that one. A later
        // namesake is reported but still joins the container and order_.
        if (!byName_.emplace(name, dialogue).second) problems_.push_back(file_ + ": two dialogues are named " + named(name));
        order_.push_back(dialogue.get());
        return dialogue;
    }

    void resolveChoices()
    {
        for (const PendingChoice& p : pending_) {
            auto it = byName_.find(p.target);
            // The link stays empty, which findLoopsWithoutEnd takes for an ending, so a wrong name
            // does not also show up as a loop.
            if (it == byName_.end()) {
                // Counted from 1 for the reader: the entry at index 0 is reported as choice 1.
                problems_.push_back(file_ + ": dialogue " + named(p.from->DialogueName) + ": choice " + std::to_string(p.choice + 1) +
                                    " leads to " + named(p.target) + ", which the file does not hold");
                continue;
            }
            p.from->Choices[p.choice].NextDialogue = it->second;
        }
    }

    // A dialogue can end when it has no choices, a choice leads nowhere, or a choice leads to one
    // that can end. The others all lead, sooner or later, into a loop that never ends.
    void findLoopsWithoutEnd()
    {
        std::map<const DSDialogueSO*, bool> canEnd;
        for (const DSDialogueSO* d : order_) canEnd[d] = false;
        // Repeats until a pass marks nothing new, because an ending spreads backwards along the
        // links. With A -> B -> C read in that order and C without choices, the first pass marks
        // C, the second B, the third A, and the fourth changes nothing.
        for (bool changed = true; changed;) {
            changed = false;
            for (const DSDialogueSO* d : order_) {
                if (canEnd[d]) continue;
                bool ends = d->Choices.empty() || std::any_of(d->Choices.begin(), d->Choices.end(), [&](const DSDialogueChoiceData& c) {
                                auto next = c.NextDialogue.lock();
                                return !next || canEnd[next.get()];
                            });
                if (ends) changed = canEnd[d] = true;
            }
        }
        std::map<const DSDialogueSO*, bool> seen;
        // Follows first choices from each dialogue that cannot end until one comes up that was
        // already seen. Seen marks last across walks, so no dialogue is walked twice and a loop is
        // reported once.
        for (const DSDialogueSO* start : order_) {
            if (canEnd[start] || seen[start]) continue;
            std::vector<const DSDialogueSO*> walk;
            const DSDialogueSO* at = start;
            while (!seen[at]) {
                seen[at] = true;
                walk.push_back(at);
                // A dialogue that cannot end has at least one choice, and its choices all lead to
                // others that cannot end, so front() exists and the pointer is not null.
                at = at->Choices.front().NextDialogue.lock().get();
            }
            // The walk may start outside the loop: for A -> B -> C -> B it holds A, B, C and stops
            // at B, so the report reads 'B' -> 'C' -> 'B' and omits A.
            auto loopStart = std::find(walk.begin(), walk.end(), at);
            if (loopStart == walk.end()) continue;  // ran into a loop already reported
            std::string names;
            for (auto it = loopStart; it != walk.end(); ++it) names += named((*it)->DialogueName) + " -> ";
            problems_.push_back(file_ + ": dialogues " + names + named(at->DialogueName) + " loop with no way out");
        }
    }

    std::string file_;
    std::vector<std::string> problems_;
    std::vector<PendingChoice> pending_;
    std::map<std::string, std::shared_ptr<DSDialogueSO>> byName_;
    // Reading order. It fixes the order of the loop reports, which the maps keyed by pointer could
    // not do.
    std::vector<const DSDialogueSO*> order_;
};

void appendNames(std::ostringstream& out, const std::vector<std::string>& all, const std::vector<std::string>& starting)
{
    // Both marks are two characters wide, which keeps the names aligned.
    for (const auto& name : all)
        out << "  " << (std::find(starting.begin(), starting.end(), name) != starting.end() ? "* " : "  ") << name << "\n";
}

// "dialogue/x.json#Name" -> the container and the name.
std::pair<pel::Asset<DSDialogueContainerSO>, std::string> splitPart(const std::string& name, const char* kind)
{
    // The last '#' divides, so "a#b.json#Greeting" gives the file "a#b.json" and the name
    // "Greeting".
    auto hash = name.rfind('#');
    if (hash == std::string::npos)
        throw pel::AssetError("no " + std::string(kind) + " '" + name + "' (name one as FILE#NAME, e.g. dialogue/crew.json#Greeting)");
    return {pel::AssetLibrary::load<DSDialogueContainerSO>(name.substr(0, hash)), name.substr(hash + 1)};
}

// The lambda runs when this constant is initialised, which registers the loaders without an
// explicit call; the value itself is not read.
[[maybe_unused]] const bool loadersRegistered = [] {
    pel::AssetLibrary::registerLoader<DSDialogueContainerSO>([](const std::string& name, const std::string& path) {
        DialogueFile file = readDialogueFile(path);
        if (file.problems.empty()) return file.container;
        // Only the first problem is quoted: with three, the message ends in "(and 2 more)".
        std::string more = file.problems.size() > 1 ? " (and " + std::to_string(file.problems.size() - 1) + " more)" : "";
        throw pel::AssetError("dialogue file '" + name + "': " + file.problems.front() + more);
    });
    pel::AssetLibrary::registerLoader<DSDialogueGroupSO>([](const std::string& name, const std::string&) {
        auto [container, groupName] = splitPart(name, "dialogue group");
        // The returned pointer refers to the group but shares ownership of the container, so
        // holding one group keeps the whole file's dialogues alive.
        for (const auto& group : container->DialogueGroups.Keys())
            if (group->GroupName == groupName) return std::shared_ptr<DSDialogueGroupSO>(container.shared(), group.get());
        throw pel::AssetError("dialogue file '" + container.name() + "' has no group '" + groupName + "'");
    });
    pel::AssetLibrary::registerLoader<DSDialogueSO>([](const std::string& name, const std::string&) {
        // Named, not bound, so the lambda below may capture them.
        auto part = splitPart(name, "dialogue");
        const auto& container = part.first;
        const auto& dialogueName = part.second;
        auto find = [&](const DialogueList& dialogues) -> std::shared_ptr<DSDialogueSO> {
            // Shares the container's ownership as well. Choices hold weak pointers, so a dialogue
            // owned alone would lose the ones it leads to.
            for (const auto& d : dialogues)
                if (d->DialogueName == dialogueName) return std::shared_ptr<DSDialogueSO>(container.shared(), d.get());
            return nullptr;
        };
        // Groups are searched in file order before the ungrouped dialogues, and the first match is
        // returned.
        for (const auto& entry : container->DialogueGroups)
            if (auto found = find(entry.Value)) return found;
        if (auto found = find(container->UngroupedDialogues)) return found;
        throw pel::AssetError("dialogue file '" + container.name() + "' has no dialogue '" + dialogueName + "'");
    });
    return true;
}();

}

DialogueFile readDialogueFile(const std::string& path)
{
    json document;
    std::string error;
    // An unreadable file gives a null container and one problem, the same form as a wrong shape.
    if (!pel::readJsonFile(path, document, error)) return {nullptr, {path + ": " + error}};
    return Reader(path).read(document);
}

std::string dialogueListing(const DSDialogueContainerSO& container)
{
    std::ostringstream out;
    out << "dialogue file " << named(container.FileName) << " (* starting dialogue)\n";
    // The keys come from the container itself, so the look-ups by group below cannot fail.
    for (const auto& group : container.DialogueGroups.Keys()) {
        out << "group " << named(group->GroupName) << "\n";
        appendNames(out, container.GetGroupedDialogueNames(group, false), container.GetGroupedDialogueNames(group, true));
    }
    out << "ungrouped\n";
    appendNames(out, container.GetUngroupedDialogueNames(false), container.GetUngroupedDialogueNames(true));
    return out.str();
}

}
