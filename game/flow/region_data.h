// RegionData: one ocean region's record (assets/data/regions/*.json): its name and texts, normal
// surface temperature, acceptable pH range, sun angles, and the Nutrient task's pictures and answers.
#pragma once

#include <string>

#include "engine/core/list.h"
#include "engine/core/math.h"
#include "engine/render/texture_2d.h"
#include "engine/scene/reflection.h"

namespace game {

class RegionData {
public:
    std::string RegionName;
    std::string description;
    std::string depth;
    std::string characteristics;
    // Degrees Celsius.
    float NormalSurfaceTemp = 0;
    // x: lower, y: upper bound of the acceptable pH.
    pel::Vec2 PhRange{0, 0};
    // The sun's Euler angles in degrees.
    pel::Vec3 SunRotation{0, 0, 0};
    // One picture per nutrient sample kind.
    pel::List<pel::Asset<pel::Texture2D>> nutrientImages;
    // Four answers per picture: picture k's at 4k to 4k + 3.
    pel::List<int> correctAnswers;
    std::string Nutrientcharacteristics;

    static void reflect(pel::Reflector<RegionData>& r);
};

}
