// OceanGeometry: the clipmap ocean surface around the viewer: a fine centre grid, rings whose cells
// double level by level, one-cell trims between them and a skirt out to the horizon. It builds the
// pieces (the centre as sixteen blocks and a ring as twelve, each culled on its own; the far rings
// at half density if asked), binds the three cascades' textures to the ocean material and keeps
// close, middle and far variants of it; each frame it re-places the pieces around the viewer,
// assigns the variants, widens the pieces' culling boxes by the waves' reach and switches off the
// pieces that an OceanOccluder (a deck, a room's floor or wall) hides wholly from the camera.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/list.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/reflection.h"
#include "game/ocean/clipmap_layout.h"
#include "game/ocean/clipmap_mesh.h"
#include "game/ocean/waves_generator.h"

namespace game {

class OceanGeometry : public pel::Behaviour {
public:
    // One drawn piece: its node and the renderer that draws its mesh; the centre and a ring are drawn
    // by their blocks instead, children of their node that the renderer culls one by one.
    struct Element {
        pel::Ref<pel::GameObject> node;
        pel::Ref<pel::MeshRenderer> renderer;
        std::vector<pel::Ref<pel::MeshRenderer>> blocks;

        template <class F>
        void forEachRenderer(F&& f) const
        {
            if (renderer) f(*renderer);
            for (const auto& block : blocks) f(*block);
        }
    };

    pel::Ref<WavesGenerator> wavesGenerator;
    pel::Ref<pel::GameObject> viewer;
    pel::Asset<pel::Material> oceanMaterial;
    bool updateMaterialProperties = false;
    bool showMaterialLods = false;
    float lengthScale = 10;
    int vertexDensity = 30;
    int clipLevels = 8;
    float skirtSize = 50;
    // Rings from the fourth on drawn at half density (a vertex every two of their cells).
    bool halfDensityFarLevels = false;
    pel::List<Element> rings;
    pel::List<Element> trims;
    Element center;
    Element skirt;
    std::array<pel::Quat, 4> trimRotations{};
    int previousVertexDensity = 0;
    float previousSkirtSize = 0;
    bool previousHalfDensityFarLevels = false;
    std::array<std::shared_ptr<pel::Material>, 3> materials;

    // The rings before this one keep the full density when halfDensityFarLevels is on.
    static constexpr int kFirstHalfDensityRing = 3;

    void start() override;
    // After the updates, so the pieces follow where the viewer ended up this frame.
    void lateUpdate() override;

    // k: cells across the centre grid's half, 4 x the drawn vertex density + 1.
    int GridSize() const { return 4 * DrawnVertexDensity() + 1; }
    // vertexDensity as the graphics quality's ocean detail allows it: all of it at high, three
    // quarters at medium, half at low.
    int DrawnVertexDensity() const;
    // Destroys every object below this one and builds the meshes and pieces again.
    void InstantiateMeshes();
    Element InstantiateElement(const std::string& name, std::shared_ptr<pel::Mesh> mesh, const std::shared_ptr<pel::Material>& material);
    // A node (the centre's, a ring's) with one child renderer per block.
    Element InstantiateBlocks(const std::string& name, const std::vector<std::shared_ptr<pel::Mesh>>& blocks,
                              const std::shared_ptr<pel::Material>& material);

    // The vertices and triangles of the pieces that are drawn now.
    long long drawnVertices() const;
    long long drawnTriangles() const;

    static std::shared_ptr<pel::Mesh> toMesh(const ClipmapMeshData& data);
    static void reflect(pel::Reflector<OceanGeometry>& r);

private:
    void UpdatePositions();
    void UpdateMaterials();
    std::shared_ptr<pel::Material>& GetMaterial(int lodLevel) { return materials[static_cast<std::size_t>(clipmap::GetMaterial(lodLevel))]; }
    void applyKeywords();
    // Brings vertexDensity (1 to 40), clipLevels (0 to 8) and skirtSize (0 to 100) into range, with a line.
    void keepInRange();
    void setMaterial(Element& element, const std::shared_ptr<pel::Material>& material);
    // Every piece's culling box widened by how far the waves move its surface.
    void UpdateBounds();
    // Each piece switched off while an occluder hides its culling box from the camera, on otherwise.
    void UpdateOcclusion();
    clipmap::Settings settings() const;
    pel::Vec3 viewerPosition();

    clipmap::Layout layout_;
};

}
