// The four shipped region records load as RegionData, in region-index order, with the fixed pH band
// that the acidity classes use and sun angles that follow each region's latitude.
#include <gtest/gtest.h>

#include <set>

#include "lobby_fixture.h"
#include "support/temp_assets.h"

namespace game::test {
namespace {

TEST(RegionData, ShippedRecordsAreCompleteAndShareThePhBand)
{
    std::set<std::string> names;
    for (const char* file : regionFiles) {
        auto region = pel::AssetLibrary::load<RegionData>(file);
        SCOPED_TRACE(file);
        names.insert(region->RegionName);
        EXPECT_FALSE(region->description.empty());
        EXPECT_FALSE(region->depth.empty());
        EXPECT_FALSE(region->characteristics.empty());
        EXPECT_FALSE(region->Nutrientcharacteristics.empty());
        EXPECT_FLOAT_EQ(region->PhRange.x, 7.75f);
        EXPECT_FLOAT_EQ(region->PhRange.y, 7.85f);
        // The sun stands above the horizon.
        EXPECT_GT(region->SunRotation.x, 0);
        EXPECT_LT(region->SunRotation.x, 90);
        EXPECT_GT(region->NormalSurfaceTemp, -2.5f);
        EXPECT_LT(region->NormalSurfaceTemp, 32);
    }
    EXPECT_EQ(names.size(), 4u);
    // The subtropical gyre's midday sun stands higher than the polar sea's.
    EXPECT_GT(pel::AssetLibrary::load<RegionData>(regionFiles[1])->SunRotation.x,
              pel::AssetLibrary::load<RegionData>(regionFiles[3])->SunRotation.x);
}

TEST(RegionData, AFieldItDoesNotHaveFailsTheLoadNamingIt)
{
    pel::test::TempAssets assets;
    assets.write("data/regions/bad.json", R"({"type": "RegionData", "RegionName": "x", "PhRang": [7.7, 7.9]})");
    try {
        pel::AssetLibrary::load<RegionData>("data/regions/bad.json");
        FAIL() << "loaded a record with an unknown field";
    } catch (const pel::AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("PhRang"), std::string::npos) << e.what();
    }
}

}
}
