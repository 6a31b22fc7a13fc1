// Device events applied to the keyboard and mouse state, and the actions told of each change.
#include "engine/input/detail/devices.h"

#include "engine/core/time.h"
#include "engine/input/detail/action_registry.h"

namespace pel::input::detail {

DeviceState::DeviceState()
{
    keyPressedFrame.fill(-1);
    keyReleasedFrame.fill(-1);
    buttonPressedFrame.fill(-1);
    buttonReleasedFrame.fill(-1);
    queue.reserve(256);
    heldBack.reserve(256);
}

DeviceState& devices()
{
    static DeviceState state;
    return state;
}

void post(const DeviceEvent& event) { devices().queue.push_back(event); }

namespace {

void setKey(DeviceState& d, int index, bool down, std::int64_t frame)
{
    auto i = static_cast<std::size_t>(index);
    if (i >= d.keyDown.size() || d.keyDown[i] == down) return;
    d.keyDown[i] = down;
    (down ? d.keyPressedFrame : d.keyReleasedFrame)[i] = frame;
    controlChanged(Control{Control::Kind::Key, index});
}

void setButton(DeviceState& d, int index, bool down, std::int64_t frame)
{
    auto i = static_cast<std::size_t>(index);
    if (i >= d.buttonDown.size() || d.buttonDown[i] == down) return;
    d.buttonDown[i] = down;
    (down ? d.buttonPressedFrame : d.buttonReleasedFrame)[i] = frame;
    controlChanged(Control{Control::Kind::MouseButton, index});
}

// The keys and buttons with an event held back this frame.
struct HeldBack {
    std::array<bool, keyCount> keys{};
    std::array<bool, mouseButtonCount> buttons{};
    bool* of(const DeviceEvent& e)
    {
        auto i = static_cast<std::size_t>(e.index);
        if (e.kind == DeviceEvent::Kind::Key && i < keys.size()) return &keys[i];
        if (e.kind == DeviceEvent::Kind::MouseButton && i < buttons.size()) return &buttons[i];
        return nullptr;
    }
};

bool isReleaseOfAPressThisFrame(const DeviceState& d, const DeviceEvent& e, std::int64_t frame)
{
    if (e.down) return false;
    auto i = static_cast<std::size_t>(e.index);
    if (e.kind == DeviceEvent::Kind::Key) return d.keyDown[i] && d.keyPressedFrame[i] == frame;
    return d.buttonDown[i] && d.buttonPressedFrame[i] == frame;
}

}

void processFrame()
{
    DeviceState& d = devices();
    std::int64_t frame = Time::frameCount();
    d.delta = Vec2(0);
    HeldBack held;
    d.heldBack.clear();
    // A handler may post more (a script helper); those wait for the next frame.
    std::size_t count = d.queue.size();
    for (std::size_t i = 0; i < count; ++i) {
        DeviceEvent e = d.queue[i];
        // A press and release between two frames (a tap, or one slow frame) still reads as held
        // for a frame: the release, and what follows it for that control, waits for the next.
        if (bool* control = held.of(e); control && (*control || isReleaseOfAPressThisFrame(d, e, frame))) {
            *control = true;
            d.heldBack.push_back(e);
            continue;
        }
        switch (e.kind) {
        case DeviceEvent::Kind::Key: setKey(d, e.index, e.down, frame); break;
        case DeviceEvent::Kind::MouseButton: setButton(d, e.index, e.down, frame); break;
        case DeviceEvent::Kind::MouseMotion: d.delta += e.value; break;
        case DeviceEvent::Kind::Pointer:
            d.pointer = e.value;
            controlChanged(Control{Control::Kind::Pointer, 0});
            break;
        case DeviceEvent::Kind::WindowSize: d.windowSize = e.value; break;
        case DeviceEvent::Kind::ReleaseAll:
            for (int k = 0; k < keyCount; ++k) setKey(d, k, false, frame);
            for (int b = 0; b < mouseButtonCount; ++b) setButton(d, b, false, frame);
            break;
        }
    }
    d.queue.erase(d.queue.begin(), d.queue.begin() + static_cast<std::ptrdiff_t>(count));
    // Held-back events happened before anything a handler posted meanwhile.
    d.queue.insert(d.queue.begin(), d.heldBack.begin(), d.heldBack.end());
    // Every frame: a delta of zero is news too (look actions end).
    controlChanged(Control{Control::Kind::MouseDelta, 0});
}

Vec2 read(const Control& c)
{
    const DeviceState& d = devices();
    switch (c.kind) {
    case Control::Kind::Key: return Vec2(d.keyDown[static_cast<std::size_t>(c.index)] ? 1.0f : 0.0f, 0);
    case Control::Kind::MouseButton: return Vec2(d.buttonDown[static_cast<std::size_t>(c.index)] ? 1.0f : 0.0f, 0);
    case Control::Kind::MouseDelta: return d.delta;
    case Control::Kind::Pointer: return d.cursorLocked ? d.windowSize * 0.5f : d.pointer;
    case Control::Kind::None: break;
    }
    return Vec2(0);
}

}
