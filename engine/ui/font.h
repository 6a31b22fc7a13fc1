// Font: a family of up to four faces (regular, bold, italic, bold italic), loaded as an asset from
// a .ttf (one face) or a .json family file: {"regular": "fonts/X.ttf", "bold": ..., "italic": ...,
// "boldItalic": ...}. A style the family lacks is drawn from the regular face, thickened or slanted.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/font_face.h"

namespace pel::ui {

// The face to draw a style with, and what the shader must fake.
struct FaceChoice {
    FontFace* face = nullptr;
    bool fakeBold = false;
    bool fakeItalic = false;
};

class Font {
public:
    // name: the asset name; faces by style, regular required.
    Font(std::shared_ptr<FontFace> regular, std::shared_ptr<FontFace> bold, std::shared_ptr<FontFace> italic,
         std::shared_ptr<FontFace> boldItalic);

    FaceChoice face(bool bold, bool italic) const;
    FontFace& regular() const { return *regular_; }

    // The family every label uses unless it names another.
    static constexpr const char* defaultName = "fonts/DejaVuSans.json";

private:
    std::shared_ptr<FontFace> regular_;
    std::shared_ptr<FontFace> bold_;
    std::shared_ptr<FontFace> italic_;
    std::shared_ptr<FontFace> boldItalic_;
};

}
