// Text labels: the default font and the cached layout.
#include "engine/ui/text.h"

namespace pel::ui {

PELAGORA_COMPONENT(Text);
PELAGORA_COMPONENT(RichText);

// Loading here, when the scene starts, reports a missing default font once, through the guard.
void TextLabel::awake() { usedFont(); }

const Font* TextLabel::usedFont()
{
    if (!font && !fontMissing_) {
        // Set before loading so that it stays set if load throws; later calls then skip the load
        // and return null.
        fontMissing_ = true;
        font = AssetLibrary::load<Font>(Font::defaultName);
        fontMissing_ = false;
    }
    return font.get();
}

const TextLayout& TextLabel::layout(Vec2 area)
{
    const Font* loaded = usedFont();
    if (!loaded) {
        layout_.quads.clear();
        layout_.lines.clear();
        return layout_;
    }
    const Font& f = *loaded;
    // Every input of the layout must be compared here and stored in Key, or a change to it would
    // leave the old layout showing. The default key has a null font, so the first call with a font
    // does the work.
    bool same = key_.font == &f && key_.fontSize == fontSize && key_.fontStyle == fontStyle &&
                key_.alignment == alignment && key_.wrap == wrap && key_.richText == richText &&
                key_.lineSpacing == lineSpacing && key_.area == area && key_.text == text;
    if (same) return layout_;
    key_ = Key{text, &f, fontSize, fontStyle, alignment, wrap, richText, lineSpacing, area};
    BaseStyle base{fontSize, fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldItalic,
                   fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldItalic};
    parseText(text, richText, base, chars_);
    layoutText(chars_, f, area, TextSettings{alignment, wrap, lineSpacing}, layout_);
    // The reference is to the label's own cache, which the next call may overwrite.
    return layout_;
}

}
