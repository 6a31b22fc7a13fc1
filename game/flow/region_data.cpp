// RegionData's field list, in the order its files and scenes write them.
#include "game/flow/region_data.h"

namespace game {

// Ties each member of a region record to the quoted name under which its files and scenes hold it.
// Renaming a member in C++ leaves stored data readable as long as the quoted name stays; a new
// member needs its own entry in this chain.
void RegionData::reflect(pel::Reflector<RegionData>& r)
{
    r.field("RegionName", &RegionData::RegionName)
        .field("description", &RegionData::description)
        .field("depth", &RegionData::depth)
        .field("characteristics", &RegionData::characteristics)
        .field("NormalSurfaceTemp", &RegionData::NormalSurfaceTemp)
        .field("PhRange", &RegionData::PhRange)
        .field("SunRotation", &RegionData::SunRotation)
        .field("nutrientImages", &RegionData::nutrientImages)
        .field("correctAnswers", &RegionData::correctAnswers)
        .field("Nutrientcharacteristics", &RegionData::Nutrientcharacteristics);
}

PELAGORA_RECORD(RegionData);

}
