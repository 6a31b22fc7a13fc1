// Image: a rectangle of colour, or of a picture tinted by the colour, shown from the left edge up
// to fillAmount (0 shows nothing, 1 all of it).
#pragma once

#include <algorithm>

#include "engine/ui/graphic.h"

namespace pel::ui {

class Image final : public Graphic {
public:
    float fillAmount = 1;

    static void reflect(Reflector<Image>& r) { r.base<Graphic>().field("fillAmount", &Image::fillAmount); }

    float shownFraction() const { return std::clamp(fillAmount, 0.0f, 1.0f); }
};

}
