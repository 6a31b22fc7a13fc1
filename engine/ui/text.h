// Text labels: TextLabel holds what both kinds share (text, font, size, style, alignment,
// wrapping, line spacing); Text is the plain label and RichText the rich one, two types so that
// a behaviour can find one kind among an object's components. Both read the rich-text tags when
// richText is set, which RichText starts with.
#pragma once

#include <array>
#include <string>

#include "engine/scene/asset.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace pel::ui {

enum class FontStyle { Normal, Bold, Italic, BoldItalic };

class TextLabel : public Graphic {
public:
    std::string text;
    // Empty: the default family, Font::defaultName.
    Asset<Font> font;
    // Canvas units per em.
    float fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool richText = false;
    float lineSpacing = 1;

    static void reflect(Reflector<TextLabel>& r)
    {
        r.base<Graphic>()
            .field("text", &TextLabel::text)
            .field("font", &TextLabel::font)
            .field("fontSize", &TextLabel::fontSize)
            .field("fontStyle", &TextLabel::fontStyle)
            .field("alignment", &TextLabel::alignment)
            .field("wrap", &TextLabel::wrap)
            .field("richText", &TextLabel::richText)
            .field("lineSpacing", &TextLabel::lineSpacing)
            .operation("setText", &TextLabel::setText);
    }

    void awake() override;

    void setText(std::string value) { text = std::move(value); }
    // The family in use; loads the default one on first use. Throws AssetError if it is missing,
    // once: afterwards the label lays out as empty.
    const Font* usedFont();
    // The text laid out in an area of this size; worked out again only when something changed.
    const TextLayout& layout(Vec2 area);

private:
    struct Key {
        std::string text;
        const Font* font = nullptr;
        float fontSize = 0;
        FontStyle fontStyle = FontStyle::Normal;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = false;
        bool richText = false;
        float lineSpacing = 0;
        Vec2 area{-1, -1};
    };
    Key key_;
    bool fontMissing_ = false;
    std::vector<StyledChar> chars_;
    TextLayout layout_;
};

class Text final : public TextLabel {
public:
    static void reflect(Reflector<Text>& r) { r.base<TextLabel>(); }
};

class RichText final : public TextLabel {
public:
    RichText() { richText = true; }
    static void reflect(Reflector<RichText>& r) { r.base<TextLabel>(); }
};

}

namespace pel {
template <>
struct EnumNames<ui::FontStyle> {
    static constexpr std::array names{"Normal", "Bold", "Italic", "BoldItalic"};
};
template <>
struct EnumNames<ui::TextAnchor> {
    static constexpr std::array names{"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                      "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
};
}
