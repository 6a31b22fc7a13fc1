// Font families and their asset loader; faces shared between families are loaded once.
#include "engine/ui/font.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/scene/asset.h"

namespace pel::ui {

// Holds up to four faces for a family and picks one for each requested style, reporting which of
// bold and italic must be faked. Families come from a bare font file, which supplies only the
// regular face, or from a JSON file naming a face per style. The loaders are registered during
// static initialisation; missing optional styles stay null, and face() falls back around them.
Font::Font(std::shared_ptr<FontFace> regular, std::shared_ptr<FontFace> bold, std::shared_ptr<FontFace> italic,
           std::shared_ptr<FontFace> boldItalic)
    : regular_(std::move(regular)), bold_(std::move(bold)), italic_(std::move(italic)), boldItalic_(std::move(boldItalic))
{
}

FaceChoice Font::face(bool bold, bool italic) const
{
    if (bold && italic) {
        if (boldItalic_) return {boldItalic_.get(), false, false};
        // Of the two partial matches the bold face goes first, leaving only the slant to fake.
        if (bold_) return {bold_.get(), false, true};
        if (italic_) return {italic_.get(), true, false};
        return {regular_.get(), true, true};
    }
    if (bold) return bold_ ? FaceChoice{bold_.get(), false, false} : FaceChoice{regular_.get(), true, false};
    if (italic) return italic_ ? FaceChoice{italic_.get(), false, false} : FaceChoice{regular_.get(), false, true};
    return {regular_.get(), false, false};
}

namespace {

// Faces are assets of their own, so two families naming one file share its atlas.
std::shared_ptr<FontFace> loadFace(const std::string& family, const nlohmann::json& document, const char* style)
{
    // Null is allowed for the optional styles only; loadFont checks that "regular" is present
    // before calling this.
    if (!document.contains(style)) return nullptr;
    const auto& value = document[style];
    if (!value.is_string()) throw AssetError("font '" + family + "': \"" + style + "\" must name a .ttf asset");
    return AssetLibrary::load<FontFace>(value.get<std::string>()).shared();
}

std::shared_ptr<Font> loadFont(const std::string& name, const std::string& path)
{
    if (name.ends_with(".ttf") || name.ends_with(".otf"))
        return std::make_shared<Font>(AssetLibrary::load<FontFace>(name).shared(), nullptr, nullptr, nullptr);
    std::ifstream in(path);
    if (!in) throw AssetError("font file not found: " + path);
    // With exceptions off, malformed JSON gives a discarded value, which is not an object, so the
    // check below reports it as an AssetError as well.
    auto document = nlohmann::json::parse(in, nullptr, false);
    if (!document.is_object() || !document.contains("regular"))
        throw AssetError("font '" + name + "' (" + path + "): expected {\"regular\": \"fonts/....ttf\", ...}");
    return std::make_shared<Font>(loadFace(name, document, "regular"), loadFace(name, document, "bold"),
                                  loadFace(name, document, "italic"), loadFace(name, document, "boldItalic"));
}

// The variable exists so that its initialiser runs and registers both loaders.
[[maybe_unused]] const bool registered = [] {
    AssetLibrary::registerLoader<FontFace>(
        [](const std::string&, const std::string& path) { return std::make_shared<FontFace>(path); });
    AssetLibrary::registerLoader<Font>(loadFont);
    return true;
}();

}

}
