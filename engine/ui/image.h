// Image: a rectangle of colour, or of a picture (a texture asset, "textures/chart.png") tinted by
// the colour, shown from the left edge up to fillAmount (0 shows nothing, 1 all of it).
#pragma once

#include <algorithm>

#include "engine/render/texture_2d.h"
#include "engine/scene/asset.h"
#include "engine/ui/graphic.h"

namespace pel::ui {

class Image final : public Graphic {
public:
    Asset<Texture2D> picture;
    float fillAmount = 1;

    static void reflect(Reflector<Image>& r)
    {
        r.base<Graphic>().field("picture", &Image::picture).field("fillAmount", &Image::fillAmount);
    }

    float shownFraction() const { return std::clamp(fillAmount, 0.0f, 1.0f); }
};

}
