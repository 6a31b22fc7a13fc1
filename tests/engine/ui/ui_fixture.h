// Test support for the UI: a scene with canvases and widgets built in code.
#pragma once

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "support/frame_runner.h"

namespace pel::test {

// A world canvas at position, facing +z, 1 canvas unit = 1 cm, its rectangle size units wide.
inline GameObject& worldCanvas(Scene& scene, const std::string& name, Vec3 position, Vec2 size = {200, 100})
{
    GameObject& object = scene.createObject(name);
    object.transform().setLocalPosition(position);
    object.transform().setLocalScale(Vec3(0.01f));
    object.addComponent<ui::Canvas>().renderMode = ui::RenderMode::WorldSpace;
    object.addComponent<ui::RectTransform>().size = size;
    return object;
}

inline GameObject& screenCanvas(Scene& scene, const std::string& name, int sortingOrder = 0)
{
    GameObject& object = scene.createObject(name);
    auto& canvas = object.addComponent<ui::Canvas>();
    canvas.renderMode = ui::RenderMode::ScreenSpaceOverlay;
    canvas.sortingOrder = sortingOrder;
    return object;
}

// A rectangle of the given size whose centre sits at offset from the centre of its parent.
inline GameObject& element(Scene& scene, GameObject& parent, const std::string& name, Vec2 offset, Vec2 size)
{
    GameObject& object = scene.createObject(name, &parent);
    auto& rect = object.addComponent<ui::RectTransform>();
    rect.anchoredPosition = offset;
    rect.size = size;
    return object;
}

inline GameObject& panel(Scene& scene, GameObject& parent, const std::string& name, Vec2 offset, Vec2 size)
{
    GameObject& object = element(scene, parent, name, offset, size);
    object.addComponent<ui::Image>();
    return object;
}

// A button with an image, counting its clicks.
inline ui::Button& button(Scene& scene, GameObject& parent, const std::string& name, Vec2 offset, Vec2 size, int& clicks)
{
    GameObject& object = panel(scene, parent, name, offset, size);
    auto& b = object.addComponent<ui::Button>();
    b.onClick.addListener([&clicks](const Arg&) { ++clicks; });
    return b;
}

}
