// AnimatorController: name lookups and the loader of the controller files.
#include "engine/anim/animator_controller.h"

#include <memory>

#include "engine/anim/detail/json_read.h"

namespace pel {
namespace {

using detail::JsonPlace;

// Finds only the states already added to the controller, which is why loadController reads every
// state before the first transition.
int stateNamed(const AnimatorController& controller, const nlohmann::json& value, const JsonPlace& place)
{
    std::string name = detail::readText(value, place);
    int index = controller.stateIndex(name);
    if (index < 0) place.fail("no state named '" + name + "'");
    return index;
}

std::shared_ptr<AnimatorController> loadController(const std::string& name, const std::string& path)
{
    nlohmann::json document = detail::readJsonFile(name, path);
    JsonPlace top{name, ""};
    detail::expectType(document, "AnimatorController", top);
    detail::expectKeys(document, {"type", "about", "parameters", "states", "transitions"}, top);
    auto controller = std::make_shared<AnimatorController>();

    if (document.contains("parameters")) {
        JsonPlace place = top.at("parameters");
        if (!document["parameters"].is_object()) place.fail("expected {\"name\": starting value, ...}");
        // The JSON library keeps an object's keys sorted, so indices follow the names and not the
        // order in the file: "walk" written before "alert" still gives alert index 0 and walk
        // index 1. Conditions store these indices, so the parameters have to be read before the
        // transitions.
        for (const auto& [key, value] : document["parameters"].items())
            controller->parameters.push_back({key, detail::readBool(value, place.at(key))});
    }

    const nlohmann::json& states = detail::require(document, "states", top);
    // Animator::rebind enters state 0 without checking that it exists, so a controller needs at
    // least one state.
    if (!states.is_array() || states.empty()) top.at("states").fail("expected a list of at least one state");
    for (std::size_t i = 0; i < states.size(); ++i) {
        JsonPlace place = top.at("states").at(i);
        detail::expectKeys(states[i], {"name", "clip"}, place);
        AnimatorState state;
        state.name = detail::readText(detail::require(states[i], "name", place), place.at("name"));
        // Checked before the state is added, so it cannot match itself. Transitions name their
        // states, and a lookup stops at the first match, so a second state of the same name could
        // not be reached.
        if (controller->stateIndex(state.name) >= 0) place.fail("a second state named '" + state.name + "'");
        std::string clipName = detail::readText(detail::require(states[i], "clip", place), place.at("clip"));
        // The clip is loaded together with the controller, so a bad clip shows up here and not
        // when the state is entered. Its error is reported again at this state's "clip" entry,
        // which tells which state asked for it.
        try {
            state.clip = AssetLibrary::load<AnimationClip>(clipName);
        } catch (const AssetError& e) {
            place.at("clip").fail(e.what());
        }
        controller->states.push_back(std::move(state));
    }

    if (document.contains("transitions")) {
        const nlohmann::json& transitions = document["transitions"];
        if (!transitions.is_array()) top.at("transitions").fail("expected a list of transitions");
        for (std::size_t i = 0; i < transitions.size(); ++i) {
            JsonPlace place = top.at("transitions").at(i);
            const nlohmann::json& t = transitions[i];
            detail::expectKeys(t, {"from", "to", "when", "atEnd"}, place);
            AnimatorTransition transition;
            // Names become indices at load, so Animator compares and enters states by number while
            // running.
            transition.from = stateNamed(*controller, detail::require(t, "from", place), place.at("from"));
            transition.to = stateNamed(*controller, detail::require(t, "to", place), place.at("to"));
            if (t.contains("atEnd")) transition.atEnd = detail::readBool(t["atEnd"], place.at("atEnd"));
            // Without "when" the list of conditions stays empty, and Animator then treats the
            // conditions as met.
            if (t.contains("when")) {
                JsonPlace when = place.at("when");
                if (!t["when"].is_object()) when.fail("expected {\"parameter\": value, ...}");
                for (const auto& [key, value] : t["when"].items()) {
                    int parameter = controller->parameterIndex(key);
                    if (parameter < 0) when.fail("no parameter named '" + key + "'");
                    // With the parameters "talking" and "walking", {"talking": true} is stored as
                    // index 0 and true, and Animator compares values_[0] with true. Several
                    // entries must all hold together.
                    transition.conditions.push_back({parameter, detail::readBool(value, when.at(key))});
                }
            }
            // The order of the file is kept, and it decides which transition wins when several
            // fit.
            controller->transitions.push_back(std::move(transition));
        }
    }
    return controller;
}

// Registers the loader during static initialization. The clip loader is needed only once a
// controller is actually loaded, so the order of the two registrations does not matter.
[[maybe_unused]] const bool registered = [] {
    AssetLibrary::registerLoader<AnimatorController>(loadController);
    return true;
}();

}

int AnimatorController::parameterIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Also called on a controller still being loaded, where it sees just the states added so far; the
// check for repeated names relies on that.
int AnimatorController::stateIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

}
