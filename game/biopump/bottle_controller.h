// BottleController: the water container of the science tasks. Big (Niskin) bottles pour into small
// (lab) bottles held upright beneath them; the water is a child body whose vertical scale is the fill
// level and whose material shows the dye. A bottle also carries the sample's values that the lab
// reads and writes: id, depth, dye, pH and its class, nutrient chart, filtered and processed flags.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/list.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/texture_2d.h"
#include "engine/scene/asset.h"
#include "engine/scene/reflection.h"
#include "engine/ui/text.h"

namespace game {

// Acidity classes of a sample; the pH boundaries are fixed whatever the region's normal range.
namespace acidity {
constexpr int High = 0;
constexpr int Low = 1;
constexpr int Medium = 2;
constexpr int Contaminated = 3;
constexpr double MediumLow = 7.75;
constexpr double MediumHigh = 7.85;
// High below 7.75, low above 7.85, medium in between (both ends included).
int classOf(double ph);
// To two decimals, ties to the even digit.
double roundToHundredths(double ph);
}

class BottleController : public pel::Behaviour {
public:
    int idNum = 0;
    int depth = 0;
    pel::Ref<pel::ui::TextLabel> idText;
    pel::Ref<pel::GameObject> waterObj;
    // x: the water's vertical scale when empty, y: when full.
    pel::Vec2 scaleBounds{0, 0};
    float fillSpeed = 0;
    bool isFull = false;
    bool isEmpty = false;
    bool isBigBottle = false;
    bool hasDye = false;
    bool isFiltered = false;
    // Water materials by dye index: 0 plain water, 1 and up dyes.
    pel::List<pel::Asset<pel::Material>> materials;
    double acidLevel = 0;
    int acidLevelType = 0;
    bool beenProcessed = false;
    pel::Vec2 normalPH{0, 0};
    pel::Asset<pel::Texture2D> nutrientIMG;
    int nutrientIndex = 0;
    int currentRegion = 0;

    void start() override;
    void onTriggerStay(pel::GameObject& other) override;

    void Fill();
    void Empty();
    // Big bottle horizontal or upside down, small one horizontal or upright.
    static bool isFacingUp(const pel::GameObject& bigBottle, const pel::GameObject& littleBottle);
    // Small bottles draw a new pH; any other bottle keeps its own.
    void respawn();
    void GenAcidLevel();
    void ChangeColor(int index);
    void SetId(int id);

    // The water's vertical scale: the fill level.
    float level() const;

    static void reflect(pel::Reflector<BottleController>& r);

private:
    void setLevel(float level);
};

}
