// AudioMixer: exposed levels in decibels, the master gain they make, and the loader of mixer files.
#include "engine/audio/audio_mixer.h"

#include <cmath>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/audio/detail/audio_engine.h"
#include "engine/core/log.h"
#include "engine/scene/asset.h"

namespace pel {
namespace {

// A mixer's decibel levels become one linear gain, the product of 10^(dB / 20) over its
// parameters. loadMixer() checks the JSON and builds the mixer, which registers with the audio
// engine and leaves it again when destroyed. setFloat() recomputes the product and then notifies
// the engine, which reads masterGain() back, so the product must be up to date before each such
// call.
float gainOf(float decibels) { return static_cast<float>(std::pow(10.0, decibels / 20.0)); }

std::shared_ptr<AudioMixer> loadMixer(const std::string& name, const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw AssetError("audio mixer '" + name + "': cannot open " + path);
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw AssetError("audio mixer '" + name + "': not valid JSON (" + path + "): " + e.what());
    }
    // Throws in every case, and the code below relies on that when it uses a value straight after
    // its check.
    auto fail = [&](const std::string& where, const std::string& what) {
        throw AssetError(name + ": " + where + (where.empty() ? "" : ": ") + what);
    };
    // value() throws the library's own error on anything but an object, hence the order of the two
    // tests.
    if (!document.is_object() || document.value("type", "") != "AudioMixer") fail("", "expected \"type\": \"AudioMixer\"");
    for (const auto& [key, value] : document.items())
        if (key != "type" && key != "about" && key != "exposed")
            fail("", "unknown key \"" + key + "\" (known: \"type\", \"about\", \"exposed\")");
    // The array is required but may be empty; such a mixer has a gain of 1.
    const auto exposed = document.find("exposed");
    if (exposed == document.end() || !exposed->is_array()) fail("", "expected \"exposed\": [{\"name\": ...}, ...]");

    std::vector<AudioMixer::Parameter> parameters;
    for (std::size_t i = 0; i < exposed->size(); ++i) {
        const nlohmann::json& p = (*exposed)[i];
        std::string where = "exposed[" + std::to_string(i) + "]";
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) fail(where, "expected {\"name\": text, ...}");
        for (const auto& [key, value] : p.items())
            if (key != "name" && key != "controls" && key != "default")
                fail(where, "unknown key \"" + key + "\" (known: \"name\", \"controls\", \"default\")");
        // A parameter with no "controls" fails here as well, since the default does not match.
        if (p.value("controls", "") != "master") fail(where, "\"controls\" must be \"master\" (the one bus there is)");
        float decibels = 0;
        if (p.contains("default")) {
            if (!p["default"].is_number()) fail(where + ".default", "expected a level in decibels");
            decibels = p["default"].get<float>();
        }
        std::string parameterName = p["name"].get<std::string>();
        // indexOf() returns the first match, so a second parameter of the same name could never be
        // set, yet would still scale the gain.
        for (const auto& earlier : parameters)
            if (earlier.name == parameterName) fail(where, "a second parameter named '" + parameterName + "'");
        parameters.push_back({parameterName, decibels});
    }
    return std::make_shared<AudioMixer>(name, std::move(parameters));
}

// The initializer runs the registration before the first mixer is asked for by name; the bool
// exists only to give it a place to run.
[[maybe_unused]] const bool registered = [] {
    AssetLibrary::registerLoader<AudioMixer>(loadMixer);
    return true;
}();

}

AudioMixer::AudioMixer(std::string name, std::vector<Parameter> exposed) : name_(std::move(name)), exposed_(std::move(exposed))
{
    // 0 dB leaves the gain at 1. Levels of -20 and -6 give 0.1 × 0.501, about 0.05, the same as
    // one level of -26.
    for (const Parameter& p : exposed_) masterGain_ *= gainOf(p.decibels);
    // Comes after the product, because the engine reads masterGain() during this call.
    if (auto* engine = detail::AudioEngine::get()) engine->mixerAdded(*this);
}

// The engine drops its pointer and recomputes the total gain without this mixer.
AudioMixer::~AudioMixer()
{
    if (auto* engine = detail::AudioEngine::get()) engine->mixerRemoved(*this);
}

int AudioMixer::indexOf(std::string_view parameter) const
{
    for (std::size_t i = 0; i < exposed_.size(); ++i)
        if (exposed_[i].name == parameter) return static_cast<int>(i);
    logLine("AudioMixer '", name_, "': no exposed parameter named '", parameter, "'");
    return -1;
}

bool AudioMixer::setFloat(std::string_view parameter, float decibels)
{
    int index = indexOf(parameter);
    if (index < 0) return false;
    // NaN or +infinity would spread through the product to the gain of every sound. -infinity
    // passes, as 10 to that power is 0.
    if (std::isnan(decibels) || decibels == INFINITY) {
        logLine("AudioMixer '", name_, "': ", parameter, " cannot be ", decibels, " dB");
        return false;
    }
    exposed_[static_cast<std::size_t>(index)].decibels = decibels;
    // Rebuilt from all levels instead of dividing the old one out, which would be 0 / 0 after a
    // level of -infinity.
    masterGain_ = 1;
    for (const Parameter& each : exposed_) masterGain_ *= gainOf(each.decibels);
    if (auto* engine = detail::AudioEngine::get()) engine->mixerChanged();
    return true;
}

// On failure the caller's decibels keeps the value it had.
bool AudioMixer::getFloat(std::string_view parameter, float& decibels) const
{
    int index = indexOf(parameter);
    if (index < 0) return false;
    decibels = exposed_[static_cast<std::size_t>(index)].decibels;
    return true;
}

}
