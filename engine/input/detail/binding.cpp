// Control paths and what a binding reads from the devices.
#include "engine/input/detail/binding.h"

#include "engine/input/detail/text.h"

namespace pel::input::detail {

// Decides whether a change of c can alter value(), which is how an action knows to update. Kind
// and index must both match.
bool Binding::uses(const Control& c) const
{
    if (!composite) return control == c;
    for (const Control& p : parts)
        if (p == c) return true;
    return false;
}

// Opposite parts cancel: left and right held together give x = 0. With up and right held, (1, 1)
// has length 1.41 and becomes about (0.71, 0.71); a scale of 2 then makes it (1.41, 1.41).
Vec2 Binding::value() const
{
    if (!composite) return read(control) * scale;
    Vec2 v(read(parts[3]).x - read(parts[2]).x, read(parts[0]).x - read(parts[1]).x);
    // Diagonals are as fast as straight lines.
    float length = glm::length(v);
    // Shorter vectors stay as they are, which also keeps the zero vector from being divided by its
    // length.
    if (length > 1) v /= length;
    // The scale comes after the length limit, which would otherwise cancel any scale above 1.
    return v * scale;
}

// Splits "/Mouse/leftButton" into device "Mouse" and name "leftButton", then matches each in turn.
// error is written only on the paths that return nullopt.
std::optional<Control> parseControl(std::string_view path, std::string& error)
{
    if (path.empty() || path.front() != '/') {
        error = "a control path starts with '/' (\"" + std::string(path) + "\")";
        return std::nullopt;
    }
    std::string_view rest = path.substr(1);
    std::size_t slash = rest.find('/');
    std::string_view device = rest.substr(0, slash);
    // Without a second '/', the device takes all the rest and the name is empty, so "/Mouse" ends
    // in the unknown control error.
    std::string_view name = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (equalsIgnoringCase(device, "Keyboard")) {
        if (auto key = keyFromName(name)) return Control{Control::Kind::Key, static_cast<int>(*key)};
        error = "unknown key \"" + std::string(name) + "\" in \"" + std::string(path) + "\"";
        return std::nullopt;
    }
    if (equalsIgnoringCase(device, "Mouse")) {
        if (equalsIgnoringCase(name, "delta")) return Control{Control::Kind::MouseDelta, 0};
        if (equalsIgnoringCase(name, "position")) return Control{Control::Kind::Pointer, 0};
        constexpr std::string_view suffix = "Button";
        // The strict size test demands something before the suffix: "leftButton" leaves "left" to
        // look up, while a bare "Button" is refused.
        if (name.size() > suffix.size() && equalsIgnoringCase(name.substr(name.size() - suffix.size()), suffix))
            if (auto button = mouseButtonFromName(name.substr(0, name.size() - suffix.size())))
                return Control{Control::Kind::MouseButton, static_cast<int>(*button)};
        error = "unknown mouse control \"" + std::string(name) + "\" in \"" + std::string(path) +
                "\" (leftButton, rightButton, middleButton, delta, position)";
        return std::nullopt;
    }
    error = "unknown device \"" + std::string(device) + "\" in \"" + std::string(path) + "\" (Keyboard, Mouse)";
    return std::nullopt;
}

std::string controlPath(const Control& c)
{
    switch (c.kind) {
    case Control::Kind::Key: return "/Keyboard/" + std::string(keyName(static_cast<Key>(c.index)));
    case Control::Kind::MouseButton: {
        static constexpr const char* names[] = {"leftButton", "rightButton", "middleButton"};
        // The index is used unchecked, so a mouse button control must carry 0, 1 or 2, in the
        // order of this table.
        return std::string("/Mouse/") + names[c.index];
    }
    case Control::Kind::MouseDelta: return "/Mouse/delta";
    case Control::Kind::Pointer: return "/Mouse/position";
    case Control::Kind::None: break;
    }
    return "";
}

}
