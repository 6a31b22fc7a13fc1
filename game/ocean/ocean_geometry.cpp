// OceanGeometry: set-up (textures, variants, trim rotations, pieces, the blocks of centre and rings),
// the rebuild check, and each frame the placement of the pieces, their material variants, culling
// boxes and whether an occluder hides them.
#include "game/ocean/ocean_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_quality.h"
#include "game/ocean/ocean_occluder.h"

namespace game {
namespace {

// The two values differ by less than a millionth of the larger, or are both about zero.
bool approximately(float a, float b)
{
    float larger = std::max(std::fabs(a), std::fabs(b));
    // The tolerance grows with the values: near 10 it is 0.00001. The tiny floor is for two zeros,
    // whose difference of 0 would not be less than a tolerance of 0.
    return std::fabs(a - b) < std::max(1e-6f * larger, std::numeric_limits<float>::denorm_min() * 8);
}

}

// The order matters: the textures are bound to oceanMaterial before it is copied, so the three
// variants inherit them, and the fields are brought into range before meshes are built from them.
void OceanGeometry::start()
{
    // With no viewer set, the main camera's object stands in. If there is no camera yet,
    // viewerPosition tries again later.
    if (!viewer) {
        if (pel::Camera* camera = pel::Camera::main()) viewer = &camera->gameObject();
    }

    // The cascades' result textures are updated in place every frame, so binding them once serves.
    if (wavesGenerator && wavesGenerator->cascade0) {
        const char* suffix[] = {"_c0", "_c1", "_c2"};
        const std::shared_ptr<WavesCascade>* cascades[] = {&wavesGenerator->cascade0, &wavesGenerator->cascade1, &wavesGenerator->cascade2};
        for (int i = 0; i < 3; ++i) {
            oceanMaterial->setTexture(std::string("_Displacement") + suffix[i], (*cascades[i])->Displacement());
            oceanMaterial->setTexture(std::string("_Derivatives") + suffix[i], (*cascades[i])->Derivatives());
            oceanMaterial->setTexture(std::string("_Turbulence") + suffix[i], (*cascades[i])->Turbulence());
        }
    }

    const char* names[] = {" (close)", " (middle)", " (far)"};
    for (std::size_t i = 0; i < materials.size(); ++i) {
        // Separate copies, because the variants differ in keywords and can be tinted apart. Index
        // 0 is the close variant, 1 the middle and 2 the far one.
        materials[i] = std::make_shared<pel::Material>(*oceanMaterial);
        materials[i]->setName(oceanMaterial.name() + names[i]);
    }
    applyKeywords();

    keepInRange();
    // A trim placement's rotation is an index into this list, so the order has to agree with
    // clipmap::UpdatePositions.
    trimRotations = {pel::eulerToQuat({0, 180, 0}), pel::eulerToQuat({0, 90, 0}), pel::eulerToQuat({0, 270, 0}), pel::Quat(1, 0, 0, 0)};
    InstantiateMeshes();
}

// Each step uses the one before: placement fills layout_, the materials read its active levels,
// and the occlusion test needs boxes that are already placed and widened.
void OceanGeometry::lateUpdate()
{
    // The materials are empty until start has run, and nothing can be drawn without them.
    if (!materials[0]) return;
    keepInRange();
    // Covers what the meshes' shape depends on, including a change of graphics quality through
    // DrawnVertexDensity. lengthScale is absent because the meshes are built at unit scale and
    // sized by their placement.
    if (rings.count() != clipLevels || trims.count() != rings.count() || previousVertexDensity != DrawnVertexDensity() ||
        !approximately(previousSkirtSize, skirtSize) || previousHalfDensityFarLevels != halfDensityFarLevels) {
        InstantiateMeshes();
        previousVertexDensity = DrawnVertexDensity();
        previousSkirtSize = skirtSize;
        previousHalfDensityFarLevels = halfDensityFarLevels;
    }
    UpdatePositions();
    UpdateMaterials();
    UpdateBounds();
    UpdateOcclusion();
}

// Replaces all the pieces. Everything under this object is treated as a piece and removed, so no
// other child can be kept here.
void OceanGeometry::InstantiateMeshes()
{
    // Destroyed objects go at the end of the frame; switched off now, only the new pieces are drawn.
    for (pel::Transform* child : transform().children()) {
        child->gameObject().setActive(false);
        pel::destroy(&child->gameObject());
    }
    // The elements point at the objects just destroyed, so they are dropped at once; center and
    // skirt are overwritten below.
    rings.clear();
    trims.clear();

    const int k = GridSize();
    // Only a starting material: UpdateMaterials gives each piece its variant by level.
    const std::shared_ptr<pel::Material>& far = materials.back();
    auto meshes = [](const std::vector<ClipmapMeshData>& blocks) {
        std::vector<std::shared_ptr<pel::Mesh>> list;
        for (const ClipmapMeshData& block : blocks) list.push_back(toMesh(block));
        return list;
    };
    center = InstantiateBlocks("Center", meshes(CreateCenterBlocks(k, 1)), far);
    // One set of blocks serves all full-density rings, which differ only in the position and scale
    // they are given.
    std::vector<std::shared_ptr<pel::Mesh>> ringBlocks = meshes(CreateRingBlocks(k, 1)), sparseBlocks;
    // Built only when some ring will use them: the last ring's index is clipLevels - 1, so
    // clipLevels must exceed the first half-density index.
    if (halfDensityFarLevels && clipLevels > kFirstHalfDensityRing) sparseBlocks = meshes(CreateSparseRingBlocks(k, 1));
    auto trim = toMesh(CreateTrimMesh(k, 1));
    // Marks the trim's vertices for the ocean material, which blends a trim wholly onto the grid of
    // its ring (see ocean.glsl).
    trim->setUvs(std::vector<pel::Vec2>(static_cast<std::size_t>(trim->vertexCount()), pel::Vec2(1, 0)));
    // Ring i and trim i are made together, and the two lists are walked with one index from here
    // on. With clipLevels at 0 only the centre and the skirt exist.
    for (int i = 0; i < clipLevels; ++i) {
        bool sparse = halfDensityFarLevels && i >= kFirstHalfDensityRing;
        rings.push_back(InstantiateBlocks("Ring " + std::to_string(i), sparse ? sparseBlocks : ringBlocks, far));
        trims.push_back(InstantiateElement("Trim " + std::to_string(i), trim, far));
    }
    skirt = InstantiateElement("Skirt", toMesh(CreateSkirtMesh(k, skirtSize)), far);
    layout_.rings.reserve(static_cast<std::size_t>(clipLevels));
    layout_.trims.reserve(static_cast<std::size_t>(clipLevels));
}

namespace {

// A child node at the parent's origin drawing mesh: no shadow of its own, the sun's on it.
pel::MeshRenderer& addPiece(pel::GameObject& parent, const std::string& name, std::shared_ptr<pel::Mesh> mesh,
                            const std::shared_ptr<pel::Material>& material)
{
    pel::GameObject& node = parent.scene().createObject(name, &parent);
    node.transform().setLocalPosition(pel::Vec3(0));
    auto& renderer = node.addComponent<pel::MeshRenderer>();
    renderer.setMesh(std::move(mesh));
    renderer.castShadows = false;
    renderer.receiveShadows = true;
    // The material is shared rather than copied, so what UpdateMaterials sets on a variant reaches
    // every piece that uses it.
    renderer.setSharedMaterial(material);
    return renderer;
}

}

// The renderer sits on the child itself and the block list stays empty; forEachRenderer lets the
// other methods treat this form and the one in blocks alike.
OceanGeometry::Element OceanGeometry::InstantiateElement(const std::string& name, std::shared_ptr<pel::Mesh> mesh,
                                                         const std::shared_ptr<pel::Material>& material)
{
    pel::MeshRenderer& renderer = addPiece(gameObject(), name, std::move(mesh), material);
    return {&renderer.gameObject(), &renderer, {}};
}

// The parent node carries no renderer. Moving, scaling or switching it off does the same to all
// its blocks, while each block keeps a renderer and box of its own for culling.
OceanGeometry::Element OceanGeometry::InstantiateBlocks(const std::string& name, const std::vector<std::shared_ptr<pel::Mesh>>& blocks,
                                                        const std::shared_ptr<pel::Material>& material)
{
    pel::GameObject& node = gameObject().scene().createObject(name, &gameObject());
    node.transform().setLocalPosition(pel::Vec3(0));
    Element element{&node, {}, {}};
    for (std::size_t i = 0; i < blocks.size(); ++i) element.blocks.emplace_back(&addPiece(node, "Block " + std::to_string(i), blocks[i], material));
    return element;
}

std::shared_ptr<pel::Mesh> OceanGeometry::toMesh(const ClipmapMeshData& data)
{
    auto mesh = std::make_shared<pel::Mesh>(data.name);
    mesh->setVertices(data.vertices);
    mesh->setNormals(data.normals);
    mesh->setTriangles(data.indices);
    // A 16-bit index reaches no further than vertex 65535; the mesh builder sets the flag for
    // grids that need more.
    if (data.wideIndices) mesh->setIndexFormat(pel::IndexFormat::UInt32);
    return mesh;
}

// A value in range passes silently. One outside is logged and written back clamped, so a
// vertexDensity of 50 becomes 40 and is not reported again on the next frame.
void OceanGeometry::keepInRange()
{
    auto clampField = [this](const char* field, auto& value, auto low, auto high) {
        if (value >= low && value <= high) return;
        // std::clamp needs all three arguments of one type, so the limits are converted to the
        // field's.
        auto clamped = std::clamp(value, static_cast<std::decay_t<decltype(value)>>(low), static_cast<std::decay_t<decltype(value)>>(high));
        pel::logLine(gameObject().path(), ": OceanGeometry.", field, " is ", value, ", outside ", low, " to ", high, "; using ", clamped);
        value = clamped;
    };
    clampField("vertexDensity", vertexDensity, 1, 40);
    clampField("clipLevels", clipLevels, 0, 8);
    clampField("skirtSize", skirtSize, 0.0f, 100.0f);
}

// A density of 30 is drawn as 15 at low detail and 22 at medium, rounded down. The floor of 1 is
// for a density of 1, which both divisions would turn into 0. The field itself is untouched, so
// high detail brings the full density back.
int OceanGeometry::DrawnVertexDensity() const
{
    switch (pel::graphicsQuality().oceanDetail) {
    case pel::DetailLevel::Low: return std::max(1, vertexDensity / 2);
    case pel::DetailLevel::Medium: return std::max(1, vertexDensity * 3 / 4);
    case pel::DetailLevel::High: break;
    }
    return vertexDensity;
}

// The placement must use the grid size the current meshes were cut with, which is why lateUpdate
// rebuilds before it places.
clipmap::Settings OceanGeometry::settings() const { return {lengthScale, GridSize(), clipLevels, skirtSize}; }

pel::Vec3 OceanGeometry::viewerPosition()
{
    // Looked up again while unset, for a camera that appears after start. Until then the ocean is
    // centred on the origin.
    if (!viewer) {
        if (pel::Camera* camera = pel::Camera::main()) viewer = &camera->gameObject();
    }
    return viewer ? viewer->transform().position() : pel::Vec3(0);
}

void OceanGeometry::UpdatePositions()
{
    clipmap::UpdatePositions(settings(), viewerPosition(), layout_);
    auto place = [](Element& element, const clipmap::Placement& placement) {
        pel::GameObject& node = *element.node;
        // The state is set only when it changes, and an inactive piece keeps its old transform
        // until a placement switches it on again.
        if (node.activeSelf() != placement.active) node.setActive(placement.active);
        if (!placement.active) return;
        node.transform().setPosition(placement.position);
        node.transform().setLocalScale(placement.scale);
    };
    place(center, layout_.center);
    for (std::size_t i = 0; i < rings.size(); ++i) {
        place(rings[i], layout_.rings[i]);
        place(trims[i], layout_.trims[i]);
        // Only trims are turned; the other pieces get just a position and a scale.
        if (layout_.trims[i].active) trims[i].node->transform().setRotation(trimRotations[static_cast<std::size_t>(layout_.trims[i].rotation)]);
    }
    place(skirt, layout_.skirt);
}

void OceanGeometry::UpdateMaterials()
{
    // Copying carries edits of oceanMaterial over to the variants. It would also wipe the tints
    // below, so it pauses while they are shown, and the keywords are applied again because the
    // variants must differ in them.
    if (updateMaterialProperties && !showMaterialLods) {
        for (auto& material : materials) material->copyPropertiesFrom(*oceanMaterial);
        applyKeywords();
    }
    if (showMaterialLods) {
        // Red for close, green for middle and blue for far shows which variant each piece uses.
        materials[0]->setColor("_Color", {0.6f, 0, 0, 0.6f});
        materials[1]->setColor("_Color", {0, 0.6f, 0, 0.6f});
        materials[2]->setColor("_Color", {0, 0, 0.6f, 0.6f});
    }
    int active = layout_.activeLevels;
    // The centre counts as the level just inside ring 0. With 7 levels, all active, the centre
    // asks for -1 and ring 0 for 0; with 5 active they ask for 1 and 2, so the pieces shift
    // towards the farther variants.
    setMaterial(center, GetMaterial(clipLevels - active - 1));
    for (int i = 0; i < rings.count(); ++i) {
        const auto& material = GetMaterial(clipLevels - active + i);
        setMaterial(rings[static_cast<std::size_t>(i)], material);
        // A trim takes its ring's variant, since the two belong to the same level.
        setMaterial(trims[static_cast<std::size_t>(i)], material);
    }
    float closeExtent = clipmap::VariantExtent(0, active, settings());
    float midExtent = clipmap::VariantExtent(1, active, settings());
    // This local position hides the member of the same name for the rest of the method.
    pel::Vec3 viewer = viewerPosition();
    // Level -1 is the centre, in line with the material index above.
    float centreCell = clipmap::ClipLevelScale(-1, active, settings());
    // The level whose ring is the first at half density; past every active one when none is.
    float firstSparse = halfDensityFarLevels && kFirstHalfDensityRing < active ? static_cast<float>(kFirstHalfDensityRing) : 1e6f;
    // Set after the copy from oceanMaterial, which could overwrite them, and with equal values in
    // all three variants, so that pieces of different variants work from the same grid and viewer.
    for (auto& material : materials) {
        material->setFloat("_CloseExtent", closeExtent);
        material->setFloat("_MidExtent", midExtent);
        material->setVector("_ClipmapViewer", pel::Vec4(viewer, 0));
        material->setFloat("_ClipmapGridSize", static_cast<float>(GridSize()));
        material->setFloat("_ClipmapCentreCell", centreCell);
        // A tenth of the grid size but at least 1: a grid of 120 gives 12, a grid of 5 gives 1.
        material->setFloat("_MorphBand", std::max(1.0f, static_cast<float>(GridSize()) / 10));
        material->setFloat("_ClipmapActiveLevels", static_cast<float>(active));
        material->setFloat("_ClipmapFirstSparse", firstSparse);
    }
}

// Leaves the far variant with neither keyword. The disabling matters because the variants are
// copies and may bring along a keyword enabled on oceanMaterial.
void OceanGeometry::applyKeywords()
{
    materials[0]->enableKeyword("CLOSE");
    materials[1]->enableKeyword("MID");
    materials[1]->disableKeyword("CLOSE");
    materials[2]->disableKeyword("MID");
    materials[2]->disableKeyword("CLOSE");
}

void OceanGeometry::setMaterial(Element& element, const std::shared_ptr<pel::Material>& material)
{
    element.forEachRenderer([&](pel::MeshRenderer& renderer) {
        // Pieces that already have the variant are left alone, which is the usual case from one
        // frame to the next.
        if (renderer.sharedMaterial() != material.get()) renderer.setSharedMaterial(material);
    });
}

// The meshes are flat and the waves displace them only when drawn, so the boxes need this margin
// or a piece could be culled while its crests are still in view.
void OceanGeometry::UpdateBounds()
{
    // Flat without a generator; with one, until it has read its waves back, the roughest sea's room.
    pel::Vec3 margin = wavesGenerator ? wavesGenerator->displacementBound() : pel::Vec3(0);
    auto widen = [&](const Element& element) { element.forEachRenderer([&](pel::MeshRenderer& r) { r.boundsMargin = margin; }); };
    widen(center);
    for (const Element& e : rings) widen(e);
    for (const Element& e : trims) widen(e);
    widen(skirt);
}

// Decided afresh each frame for every block, so a piece comes back as soon as nothing hides it.
// Without a camera or an occluder all renderers are enabled.
void OceanGeometry::UpdateOcclusion()
{
    const pel::Scene& scene = gameObject().scene();
    const pel::Camera* camera = pel::Camera::forScene(scene);
    const auto& occluders = OceanOccluder::enabledOccluders();
    const pel::Vec3 eye = camera ? camera->transform().position() : pel::Vec3(0);
    auto update = [&](const Element& element) {
        element.forEachRenderer([&](pel::MeshRenderer& r) {
            bool hidden = false;
            // Pieces switched off by the placement skip the box tests, as they are not drawn
            // anyway.
            if (camera && !occluders.empty() && r.gameObject().activeInHierarchy()) {
                pel::Bounds box = r.worldBounds();
                // One occluder must hide the whole box by itself, and the search stops at the
                // first that does; a box covered only by two together stays drawn. Occluders of
                // other scenes are passed over.
                for (const OceanOccluder* occluder : occluders)
                    if (&occluder->gameObject().scene() == &scene && (hidden = occluder->hides(box, eye, camera->nearClip))) break;
            }
            // Occlusion uses the renderer's enabled flag and the placement uses the node's active
            // flag, so neither undoes the other.
            r.setEnabled(!hidden);
        });
    };
    update(center);
    for (const Element& e : rings) update(e);
    for (const Element& e : trims) update(e);
    update(skirt);
}

// Counts the pieces whose nodes are active, without regard to occlusion or culling. A mesh shared
// by several rings counts once for each ring.
long long OceanGeometry::drawnVertices() const
{
    long long total = 0;
    auto add = [&total](const Element& e) {
        if (!e.node || !e.node->activeInHierarchy()) return;
        e.forEachRenderer([&](const pel::MeshRenderer& r) {
            if (r.mesh) total += r.mesh->vertexCount();
        });
    };
    add(center);
    for (const Element& e : rings) add(e);
    for (const Element& e : trims) add(e);
    add(skirt);
    return total;
}

// Follows the same rule as drawnVertices, so the two totals describe the same set of pieces.
long long OceanGeometry::drawnTriangles() const
{
    long long total = 0;
    auto add = [&total](const Element& e) {
        if (!e.node || !e.node->activeInHierarchy()) return;
        e.forEachRenderer([&](const pel::MeshRenderer& r) {
            if (r.mesh) total += r.mesh->triangleCount();
        });
    };
    add(center);
    for (const Element& e : rings) add(e);
    for (const Element& e : trims) add(e);
    add(skirt);
    return total;
}

// Lists the settings only. Materials, pieces and layout are left out because start and lateUpdate
// make them from these.
void OceanGeometry::reflect(pel::Reflector<OceanGeometry>& r)
{
    r.field("wavesGenerator", &OceanGeometry::wavesGenerator)
        .field("viewer", &OceanGeometry::viewer)
        .field("oceanMaterial", &OceanGeometry::oceanMaterial)
        .field("updateMaterialProperties", &OceanGeometry::updateMaterialProperties)
        .field("showMaterialLods", &OceanGeometry::showMaterialLods)
        .field("lengthScale", &OceanGeometry::lengthScale)
        .field("vertexDensity", &OceanGeometry::vertexDensity)
        .field("clipLevels", &OceanGeometry::clipLevels)
        .field("skirtSize", &OceanGeometry::skirtSize)
        .field("halfDensityFarLevels", &OceanGeometry::halfDensityFarLevels);
}

PELAGORA_COMPONENT(OceanGeometry);

}
