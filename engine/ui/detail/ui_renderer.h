// UiRenderer: draws canvases with OpenGL. World canvases go in among the scene (depth-tested
// against it, writing no depth, far ones first); screen canvases go over everything, lower
// sorting orders first. Private to the UI module; the UI system calls it after the 3D pass.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/scene.h"
#include "engine/gpu/gl.h"
#include "engine/ui/canvas.h"
#include "engine/ui/sdf_atlas.h"

namespace pel::ui {
class Image;
}

namespace pel::ui::detail {

class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    void drawWorld(Scene& scene, const Mat4& viewProjection, Vec3 cameraPosition);
    void drawScreen(Scene& scene, Vec2 viewport);
    // The mouse pointer, an arrow with its tip at `tip` (pixels from the bottom-left corner), over
    // everything else.
    void drawPointer(Vec2 tip, Vec2 viewport);

private:
    struct Vertex {
        Vec3 position;  // world space for world canvases, window pixels for the rest
        Vec2 uv;
        Vec4 color;
        Vec2 mode;
    };
    struct Batch {
        GLuint picture = 0;
        GLuint atlas = 0;
        GLsizei first = 0;
        GLsizei count = 0;
    };
    struct AtlasTexture {
        std::uint64_t atlas = 0;
        std::uint64_t revision = 0;
        gpu::GlObject texture;
    };

    bool ready();
    void begin();
    void end();
    void add(Canvas& canvas);
    void flush(const Mat4& canvasToClip);
    static Mat4 pixelsToClip(Vec2 viewport, float scale);
    void quad(const Vec2 corners[4], const Vec2 uvs[4], const Color& color, Vec2 mode, GLuint picture, GLuint atlas);
    GLuint atlasTexture(const SdfAtlas& atlas);
    GLuint pictureTexture(const Image& image);

    bool failed_ = false;
    gpu::GlObject program_;
    gpu::GlObject vao_;
    gpu::GlObject vbo_;
    gpu::GlObject white_;
    GLsizeiptr vboCapacity_ = 0;
    GLint canvasToClip_ = -1;
    // Takes the quads being added from canvas units to where they are drawn from.
    Mat4 placement_{1};
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    std::vector<AtlasTexture> atlases_;
    std::vector<Canvas*> canvases_;
    std::vector<std::pair<float, Canvas*>> sorted_;
};

}
