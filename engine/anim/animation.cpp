// Animation: the clip player.
#include "engine/anim/animation.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace pel {

void Animation::onEnable()
{
    // A clip the playback already holds, running or stopped, blocks this start, so enabling the
    // object again neither restarts the default clip nor replaces one chosen by name.
    if (playAutomatically && clip && !playback_.clip()) play();
}

void Animation::update()
{
    if (!playback_.running()) return;
    playback_.advance(Time::deltaTime());
    playback_.apply();
}

bool Animation::play(std::string_view name)
{
    // The default clip is tried first because it may be missing from clips. Among the others the
    // first match wins, and empty entries are passed over.
    const Asset<AnimationClip>* found = clip && clip->name == name ? &clip : nullptr;
    for (const auto& c : clips)
        if (!found && c && c->name == name) found = &c;
    if (!found) {
        logLine("Animation on ", gameObject().path(), ": no clip named '", name, "'");
        return false;
    }
    playback_.start(*this, found->shared(), fadeSeconds);
    // Applied here as well as in update, so the parts do not wait for the next frame to get a
    // pose.
    playback_.apply();
    return true;
}

bool Animation::play()
{
    if (!clip) {
        logLine("Animation on ", gameObject().path(), ": no default clip to play");
        return false;
    }
    playback_.start(*this, clip.shared(), fadeSeconds);
    playback_.apply();
    return true;
}

void Animation::stop() { playback_.stop(); }

bool Animation::isPlaying(std::string_view name) const
{
    // running() is tested first because clip() is null until something has played.
    return playback_.running() && playback_.clip()->name == name;
}

void Animation::reflect(Reflector<Animation>& r)
{
    r.field("clip", &Animation::clip).field("clips", &Animation::clips).field("playAutomatically", &Animation::playAutomatically)
        .field("fadeSeconds", &Animation::fadeSeconds);
}

PELAGORA_COMPONENT(Animation);

}
