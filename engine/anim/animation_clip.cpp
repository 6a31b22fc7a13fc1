// AnimationClip: sampling, and the loader of the clip files.
#include "engine/anim/animation_clip.h"

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/anim/detail/json_read.h"
#include "engine/scene/asset.h"

namespace pel {
namespace {

using detail::JsonPlace;

// The index of the key that starts the span holding time (keys are sorted, at least two).
template <class Key>
std::size_t spanStart(const std::vector<Key>& keys, float time)
{
    // Binary search that keeps keys[lo].time <= time < keys[hi].time; both sampleKeys answer times
    // outside the keys before calling. With keys at 0, 1, 2, 3 and time 1.5, mid 1 moves lo to 1,
    // mid 2 moves hi to 2, and 1 is returned. The result is below the last index, so the caller
    // may read the key after it.
    std::size_t lo = 0, hi = keys.size() - 1;
    while (hi - lo > 1) {
        std::size_t mid = (lo + hi) / 2;
        (keys[mid].time <= time ? lo : hi) = mid;
    }
    return lo;
}

template <class Key>
float spanFraction(const Key& a, const Key& b, float time)
{
    float length = b.time - a.time;
    // Keys at 0.6 and 1.0 sampled at 0.7 give 0.25. A span without length gives 1, the later key's
    // value, instead of dividing by zero.
    return length > 0 ? (time - a.time) / length : 1.0f;
}

Vec3 readVector(const nlohmann::json& key, float& time, float duration, const JsonPlace& place)
{
    if (!key.is_array() || key.size() != 4) place.fail("expected [time, x, y, z], found " + key.dump());
    time = detail::readNumber(key[0], place.at(std::size_t{0}));
    // Both ends are allowed, so a key may sit exactly at 0 or at the clip's duration.
    if (time < 0 || time > duration)
        place.fail("key time " + std::to_string(time) + " lies outside the clip (0 to " + std::to_string(duration) + ")");
    return {detail::readNumber(key[1], place), detail::readNumber(key[2], place), detail::readNumber(key[3], place)};
}

template <class Key, class Convert>
std::vector<Key> readKeys(const nlohmann::json& track, const char* channel, float duration, const JsonPlace& trackPlace,
                          Convert convert)
{
    std::vector<Key> keys;
    auto it = track.find(channel);
    // A missing channel is fine and yields no keys, whereas a channel that is present but empty is
    // an error.
    if (it == track.end()) return keys;
    JsonPlace place = trackPlace.at(channel);
    if (!it->is_array() || it->empty()) place.fail("expected a list of keys [time, x, y, z]");
    for (std::size_t i = 0; i < it->size(); ++i) {
        Key key;
        Vec3 v = readVector((*it)[i], key.time, duration, place.at(i));
        // The three numbers stay as they are for position and scale; for rotation they go from
        // Euler degrees to a quaternion once, at load, so sampling has no angles to convert.
        key.value = convert(v);
        // The search in spanStart needs sorted keys. Equal times are refused too: after a key at
        // 0.5, another at 0.5 fails, so two neighbouring keys of a loaded clip are a real span
        // apart.
        if (!keys.empty() && key.time <= keys.back().time)
            place.at(i).fail("key times must increase (" + std::to_string(key.time) + " after " +
                             std::to_string(keys.back().time) + ")");
        keys.push_back(key);
    }
    return keys;
}

std::shared_ptr<AnimationClip> loadClip(const std::string& name, const std::string& path)
{
    nlohmann::json document = detail::readJsonFile(name, path);
    JsonPlace top{name, ""};
    detail::expectType(document, "AnimationClip", top);
    detail::expectKeys(document, {"type", "about", "duration", "loop", "tracks"}, top);

    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::filesystem::path(name).stem().string();
    clip->duration = detail::readNumber(detail::require(document, "duration", top), top.at("duration"));
    // clipTime takes the remainder by duration for looping clips, and a duration of zero would
    // make that NaN.
    if (clip->duration <= 0) top.at("duration").fail("a clip lasts longer than 0 seconds");
    if (document.contains("loop")) clip->loop = detail::readBool(document["loop"], top.at("loop"));

    const nlohmann::json& tracks = detail::require(document, "tracks", top);
    if (!tracks.is_array()) top.at("tracks").fail("expected a list of tracks");
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        JsonPlace place = top.at("tracks").at(i);
        const nlohmann::json& t = tracks[i];
        detail::expectKeys(t, {"path", "position", "rotation", "scale"}, place);
        AnimationTrack track;
        track.path = detail::readText(detail::require(t, "path", place), place.at("path"));
        auto same = [](const Vec3& v) { return v; };
        // The duration must already be read and checked here, since each key's time is tested
        // against it.
        track.position = readKeys<VectorKey>(t, "position", clip->duration, place, same);
        track.rotation = readKeys<RotationKey>(t, "rotation", clip->duration, place, eulerToQuat);
        track.scale = readKeys<VectorKey>(t, "scale", clip->duration, place, same);
        if (track.position.empty() && track.rotation.empty() && track.scale.empty())
            place.fail("a track needs \"position\", \"rotation\" or \"scale\" keys");
        clip->tracks.push_back(std::move(track));
    }
    return clip;
}

// The initializer does the registering when the program's static objects are set up, so no other
// code has to call it. The variable's value is not used.
[[maybe_unused]] const bool registered = [] {
    AssetLibrary::registerLoader<AnimationClip>(loadClip);
    return true;
}();

}

float AnimationClip::clipTime(float playingTime) const
{
    if (playingTime <= 0) return 0;
    if (!loop) return std::min(playingTime, duration);
    // With a duration of 2.4, playing time 5 falls at 0.2 in a looping clip and at 2.4 in one that
    // does not loop. An exact multiple of the duration wraps to 0, the start.
    return std::fmod(playingTime, duration);
}

Vec3 sampleKeys(const std::vector<VectorKey>& keys, float time)
{
    // Zero comes back for a scale channel without keys as well, so a caller has to check for keys
    // before writing the result to a part.
    if (keys.empty()) return {0, 0, 0};
    // These two tests also settle a list with a single key, which leaves spanStart with the two or
    // more keys it needs.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    std::size_t i = spanStart(keys, time);
    return glm::mix(keys[i].value, keys[i + 1].value, spanFraction(keys[i], keys[i + 1], time));
}

Quat sampleKeys(const std::vector<RotationKey>& keys, float time)
{
    // No keys means the identity rotation.
    if (keys.empty()) return {1, 0, 0, 0};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    std::size_t i = spanStart(keys, time);
    Quat a = keys[i].value;
    Quat b = keys[i + 1].value;
    // The short way round: q and -q are the same rotation.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(glm::slerp(a, b, spanFraction(keys[i], keys[i + 1], time)));
}

}
