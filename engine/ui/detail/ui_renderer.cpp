// The UI renderer: canvases into batches of textured quads, one draw per texture change.
#include "engine/ui/detail/ui_renderer.h"

#include <algorithm>
#include <array>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/gpu/gpu_error.h"
#include "engine/gpu/shader_source.h"
#include "engine/render/render_stats.h"
#include "engine/scene/asset.h"
#include "engine/ui/canvas_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace pel::ui::detail {
namespace {

// Collects canvases as coloured, textured triangles in one CPU vertex list and draws them with a
// single shader program. Each public draw call checks ready(), fills the list through quad(),
// directly or by way of add(), and then has flush() upload and draw it between begin() and end().
// The vertex and batch lists, canvas lists and placement_ are shared by these passes, so flush()
// empties the first two and placement_ goes back to identity after use. GL objects are made on
// first need and again when the context has changed.
constexpr const char* shaderName = "shaders/ui.glsl";
// How much a faked bold glyph grows, in distance-field units (0.5 is the outline).
constexpr float fakeBoldShift = 0.08f;
// Mip levels of a glyph atlas: the base and three halvings (the glyphs' padding is six texels).
constexpr GLsizei atlasLevels = 4;

// On failure the shader is deleted before the throw, so the caller owns a name only when this
// returns. The message names the stage and carries up to 2047 characters of the driver's log.
GLuint compileStage(GLenum stage, const std::string& text)
{
    GLuint shader = glCreateShader(stage);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw gpu::GpuError(std::string(shaderName) + (stage == GL_VERTEX_SHADER ? " (vertex): " : " (fragment): ") + log);
    }
    return shader;
}

GLuint buildProgram()
{
    gpu::ShaderSource source = gpu::ShaderSource::load(shaderName, AssetLibrary::pathOf(shaderName));
    const auto* vertex = source.find(gpu::SectionKind::Vertex);
    const auto* fragment = source.find(gpu::SectionKind::Fragment);
    if (!vertex || !fragment) throw gpu::GpuError(std::string(shaderName) + ": needs #pragma vertex and #pragma fragment");
    GLuint vs = compileStage(GL_VERTEX_SHADER, source.compose(*vertex, {}));
    GLuint fs = 0;
    // The vertex shader already exists here, so an error in the fragment stage has to delete it
    // before passing the error on.
    try {
        fs = compileStage(GL_FRAGMENT_SHADER, source.compose(*fragment, {}));
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it together with the program, so neither
    // name needs keeping.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw gpu::GpuError(std::string(shaderName) + " (link): " + log);
    }
    return program;
}

Color multiply(const Color& a, const Color& b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}

UiRenderer::~UiRenderer()
{
    if (GLuint p = program_.release()) glDeleteProgram(p);
    if (GLuint v = vao_.release()) glDeleteVertexArrays(1, &v);
    if (GLuint b = vbo_.release()) glDeleteBuffers(1, &b);
    if (GLuint w = white_.release()) glDeleteTextures(1, &w);
    for (auto& a : atlases_)
        if (GLuint t = a.texture.release()) glDeleteTextures(1, &t);
}

// The live program stands for the whole set of GL objects: while it lives, nothing is rebuilt. A
// build error sets failed_, which nothing resets, so the shader is not recompiled and the message
// not logged again on every frame.
bool UiRenderer::ready()
{
    if (failed_ || !gpu::hasContext()) return false;
    if (program_.live()) return true;
    // A new context (or the first one): everything is made again in it.
    atlases_.clear();
    // The new buffer starts without storage. Keeping the old capacity would make flush() skip the
    // allocation and write into a buffer of size zero.
    vboCapacity_ = 0;
    try {
        program_.adopt(buildProgram());
    } catch (const std::exception& e) {
        failed_ = true;
        logLine("UI: ", e.what(), "; canvases are not drawn");
        return false;
    }
    GLuint program = program_.id;
    canvasToClip_ = glGetUniformLocation(program, "pel_CanvasToClip");
    // Units 0 and 1 are fixed here for the program's lifetime; flush() binds the picture and the
    // atlas to the same two.
    glProgramUniform1i(program, glGetUniformLocation(program, "_Picture"), 0);
    glProgramUniform1i(program, glGetUniformLocation(program, "_Atlas"), 1);

    GLuint vao = 0, vbo = 0, white = 0;
    glCreateVertexArrays(1, &vao);
    glCreateBuffers(1, &vbo);
    vao_.adopt(vao);
    vbo_.adopt(vbo);
    glVertexArrayVertexBuffer(vao, 0, vbo, 0, sizeof(Vertex));
    // All attributes read from binding 0, one interleaved Vertex per stride. The indices 0 to 3
    // have to match the input locations in the shader, and a change to Vertex has to be followed
    // here.
    auto attribute = [&](GLuint index, GLint size, std::size_t offset) {
        glEnableVertexArrayAttrib(vao, index);
        glVertexArrayAttribFormat(vao, index, size, GL_FLOAT, GL_FALSE, static_cast<GLuint>(offset));
        glVertexArrayAttribBinding(vao, index, 0);
    };
    attribute(0, 3, offsetof(Vertex, position));
    attribute(1, 2, offsetof(Vertex, uv));
    attribute(2, 4, offsetof(Vertex, color));
    attribute(3, 2, offsetof(Vertex, mode));

    // One opaque white texel, bound by flush() wherever a batch has no picture or no atlas, so
    // both samplers have a complete texture.
    glCreateTextures(GL_TEXTURE_2D, 1, &white);
    glTextureStorage2D(white, 1, GL_RGBA8, 1, 1);
    const std::uint8_t pixel[4] = {255, 255, 255, 255};
    glTextureSubImage2D(white, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    white_.adopt(white);
    return true;
}

// Keeps one texture per atlas id and uploads the whole atlas again when its revision differs from
// the one last uploaded. The entry pointer is used only within this call, as a later push_back may
// move the entries.
GLuint UiRenderer::atlasTexture(const SdfAtlas& atlas)
{
    AtlasTexture* entry = nullptr;
    for (auto& a : atlases_)
        if (a.atlas == atlas.id()) entry = &a;
    if (!entry) {
        atlases_.push_back(AtlasTexture{atlas.id(), 0, {}});
        entry = &atlases_.back();
    }
    if (!entry->texture.live()) {
        GLuint texture = 0;
        glCreateTextures(GL_TEXTURE_2D, 1, &texture);
        // Mipmapped: text seen small (a far world canvas) samples an averaged field instead of
        // skipping texels, so each letter's edges, baseline included, do not jump by a pixel.
        // Few levels: deeper ones would blend neighbouring glyphs across their padding.
        glTextureStorage2D(texture, atlasLevels, GL_R8, atlas.width(), atlas.height());
        // Storage has four levels, 0 to 3, so the highest level that may be sampled is 3.
        glTextureParameteri(texture, GL_TEXTURE_MAX_LEVEL, atlasLevels - 1);
        glTextureParameteri(texture, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTextureParameteri(texture, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTextureParameteri(texture, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTextureParameteri(texture, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        entry->texture.adopt(texture);
        entry->revision = 0;
    }
    if (entry->revision != atlas.revision()) {
        // Atlas rows are packed single bytes. GL's default alignment of 4 would expect padding
        // after rows whose width is not a multiple of four, so it is lowered for this upload and
        // then put back.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTextureSubImage2D(entry->texture.id, 0, 0, 0, atlas.width(), atlas.height(), GL_RED, GL_UNSIGNED_BYTE,
                            atlas.pixels().data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // The upload changes level 0 only; without this, small text would still sample the old
        // glyphs.
        glGenerateTextureMipmap(entry->texture.id);
        entry->revision = atlas.revision();
    }
    return entry->texture.id;
}

GLuint UiRenderer::pictureTexture(const Image& image) { return image.picture ? image.picture->glName() : 0; }

// Appends to the last batch unless that would need two different pictures or two different
// atlases. For example, picture 5, then a glyph from atlas 9, then a flat quad share one batch;
// picture 7 after them starts a second. Only the last batch is considered, because joining an
// earlier one would change the blending order.
void UiRenderer::quad(const Vec2 corners[4], const Vec2 uvs[4], const Color& color, Vec2 mode, GLuint picture, GLuint atlas)
{
    // Flat quads ignore both textures and fit into any batch.
    bool flat = mode.x < 0.5f;
    if (batches_.empty() || (!flat && ((picture && batches_.back().picture && batches_.back().picture != picture) ||
                                       (atlas && batches_.back().atlas && batches_.back().atlas != atlas)))) {
        batches_.push_back(Batch{0, 0, static_cast<GLsizei>(vertices_.size()), 0});
    }
    Batch& batch = batches_.back();
    // A slot still at 0 can be filled late: the quads already in the batch passed 0 for it and do
    // not depend on it.
    if (picture) batch.picture = picture;
    if (atlas) batch.atlas = atlas;
    Vec4 c = color.vec();
    // Corners run around the quad, so triangles 0-1-2 and 0-2-3 meet along the diagonal from 0 to
    // 2.
    static constexpr int order[6] = {0, 1, 2, 0, 2, 3};
    // Placing vertices on the CPU lets canvases with different transforms share a buffer and a
    // draw. The w component is dropped, so placement_ must be affine.
    for (int i : order) vertices_.push_back(Vertex{Vec3(placement_ * Vec4(corners[i], 0, 1)), uvs[i], c, mode});
    batch.count += 6;
}

// Quads are appended in layout order, then component order, and later ones blend over earlier
// ones. placement_ must be set for this canvas before the call.
void UiRenderer::add(Canvas& canvas)
{
    for (const CanvasNode& node : canvas.layout()) {
        for (const auto& component : node.object->components()) {
            auto* graphic = dynamic_cast<Graphic*>(component.get());
            if (!graphic || !graphic->isShown()) continue;
            const Rect& r = node.rect;
            if (auto* image = dynamic_cast<Image*>(graphic)) {
                float fill = image->shownFraction();
                if (fill <= 0 || r.width() <= 0 || r.height() <= 0) continue;
                // A partial fill crops the picture and does not squeeze it: at 0.25 a
                // 200-unit-wide image is drawn 50 units wide and u stops at 0.25.
                float right = r.min.x + r.width() * fill;
                const Vec2 corners[4] = {{r.min.x, r.min.y}, {right, r.min.y}, {right, r.max.y}, {r.min.x, r.max.y}};
                // Textures are uploaded bottom row first (v = 0 is the picture's bottom edge), and the
                // rectangle's min.y is its bottom edge.
                const Vec2 uvs[4] = {{0, 0}, {fill, 0}, {fill, 1}, {0, 1}};
                GLuint picture = pictureTexture(*image);
                quad(corners, uvs, image->drawColor(), Vec2(picture ? 1 : 0, 0), picture, 0);
            } else if (auto* label = dynamic_cast<TextLabel*>(graphic)) {
                const TextLayout* layout = nullptr;
                // layout stays null if the guarded call does not get as far as setting it; that
                // label is then skipped and the rest of the canvas is still drawn.
                guardHook(*label, "layout", [&] { layout = &label->layout(r.size()); });
                if (!layout) continue;
                Color base = label->drawColor();
                for (const GlyphQuad& q : layout->quads) {
                    Vec2 lo = r.min + q.min, hi = r.min + q.max;
                    // The bottom and top edges shift sideways by their own amounts, which leans
                    // the glyph while its texture corners stay put.
                    const Vec2 corners[4] = {{lo.x + q.slantBottom, lo.y}, {hi.x + q.slantBottom, lo.y},
                                             {hi.x + q.slantTop, hi.y}, {lo.x + q.slantTop, hi.y}};
                    const Vec2 uvs[4] = {{q.uvMin.x, q.uvMin.y}, {q.uvMax.x, q.uvMin.y}, {q.uvMax.x, q.uvMax.y}, {q.uvMin.x, q.uvMax.y}};
                    Color c = base;
                    // A glyph's own colour replaces the label's but still takes the control's
                    // tint. base.a already holds label alpha times tint alpha, so 0.5 and 0.8 give
                    // an opaque glyph 0.4.
                    if (q.hasColor) c = multiply(q.color, Color{graphic->tint.r, graphic->tint.g, graphic->tint.b, base.a});
                    // Mode 2 marks a glyph, with the bold shift in y. The atlas is looked up per
                    // glyph because each quad names its own face.
                    quad(corners, uvs, c, Vec2(2, q.fakeBold ? fakeBoldShift : 0), 0, atlasTexture(q.face->atlas()));
                }
            }
        }
    }
}

void UiRenderer::begin()
{
    glUseProgram(program_.id);
    glBindVertexArray(vao_.id);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up in the target: 0.5 over 0.5 gives 0.75,
    // where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
}

void UiRenderer::end()
{
    // Depth writes have to come back on, since the mask also applies to clearing the depth buffer.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

void UiRenderer::flush(const Mat4& canvasToClip)
{
    if (vertices_.empty()) {
        batches_.clear();
        return;
    }
    auto bytes = static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex));
    if (bytes > vboCapacity_) {
        // Grows to at least double, so slowly growing text does not reallocate each frame: with
        // 10000 bytes held and 12000 needed, it takes 20000.
        vboCapacity_ = std::max<GLsizeiptr>(bytes, vboCapacity_ * 2);
        glNamedBufferData(vbo_.id, vboCapacity_, nullptr, GL_STREAM_DRAW);
    }
    glNamedBufferSubData(vbo_.id, 0, bytes, vertices_.data());
    glProgramUniformMatrix4fv(program_.id, canvasToClip_, 1, GL_FALSE, &canvasToClip[0][0]);
    for (const Batch& b : batches_) {
        glBindTextureUnit(0, b.picture ? b.picture : white_.id);
        glBindTextureUnit(1, b.atlas ? b.atlas : white_.id);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        countOverlayDraw(b.count / 3);
    }
    vertices_.clear();
    batches_.clear();
}

void UiRenderer::drawWorld(Scene& scene, const Mat4& viewProjection, Vec3 cameraPosition)
{
    CanvasRegistry::of(scene).collect(canvases_);
    sorted_.clear();
    for (Canvas* c : canvases_)
        if (c->isWorld()) sorted_.emplace_back(glm::length(c->transform().position() - cameraPosition), c);
    // Checked in this order, a scene without world canvases creates no GL objects.
    if (sorted_.empty() || !ready()) return;
    std::sort(sorted_.begin(), sorted_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    begin();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // All canvases in world space in one buffer, far ones first: draws break only where the
    // picture or glyph atlas changes, and within a draw the quads blend in the order given.
    for (auto& [distance, canvas] : sorted_) {
        placement_ = canvas->transform().localToWorld();
        add(*canvas);
    }
    // drawPointer() adds its quads without setting a placement, so the last canvas's must not
    // remain.
    placement_ = Mat4(1);
    flush(viewProjection);
    end();
}

void UiRenderer::drawScreen(Scene& scene, Vec2 viewport)
{
    CanvasRegistry::of(scene).collect(canvases_);
    std::erase_if(canvases_, [](Canvas* c) { return c->isWorld(); });
    if (canvases_.empty() || !ready()) return;
    // Stable by enabling order: an insertion sort needs no buffer.
    for (std::size_t i = 1; i < canvases_.size(); ++i)
        for (std::size_t k = i; k > 0 && canvases_[k - 1]->sortingOrder > canvases_[k]->sortingOrder; --k)
            std::swap(canvases_[k - 1], canvases_[k]);
    begin();
    glDisable(GL_DEPTH_TEST);
    // In window pixels, each canvas at its own scale, all in one buffer.
    for (Canvas* canvas : canvases_) {
        // At a scale factor of 1.5, canvas unit 100 lands on pixel 150; zero or less counts as 1.
        // With the scale applied here, the clip matrix below takes plain pixels.
        placement_ = glm::scale(Mat4(1), Vec3(canvas->scaleFactor > 0 ? canvas->scaleFactor : 1));
        add(*canvas);
    }
    placement_ = Mat4(1);
    flush(pixelsToClip(viewport, 1));
    glEnable(GL_DEPTH_TEST);
    end();
}

// Canvas units to clip space: (0, 0) bottom left, the window's size times scale at the top right.
Mat4 UiRenderer::pixelsToClip(Vec2 viewport, float scale)
{
    // glm indexes columns first, so toClip[3] is the translation. For a viewport 800 wide at scale
    // 1, x = 400 gives 400 * 2 / 800 - 1 = 0, the middle.
    Mat4 toClip(1);
    toClip[0][0] = 2 * scale / viewport.x;
    toClip[1][1] = 2 * scale / viewport.y;
    toClip[3][0] = -1;
    toClip[3][1] = -1;
    return toClip;
}

// An empty viewport is refused because pixelsToClip() divides by its size. The head repeats its
// last corner, which makes its second triangle empty and leaves a plain triangle.
void UiRenderer::drawPointer(Vec2 tip, Vec2 viewport)
{
    if (!ready() || viewport.x <= 0 || viewport.y <= 0) return;
    // The arrow's head and stem from the tip (y up), in pixels of a 550-pixel-high image.
    static constexpr Vec2 head[4] = {{0, 0}, {0, -17}, {12, -12}, {12, -12}};
    static constexpr Vec2 stem[4] = {{4.5f, -11}, {7.5f, -12.5f}, {11, -19.5f}, {8, -21}};
    static constexpr Vec2 noUv[4] = {};
    // An image 1100 pixels high doubles the arrow; at 550 or less it keeps its base size.
    float size = std::max(1.0f, viewport.y / 550.0f);
    // Growing about the shape's centre pushes every side outward. At 1.25 the head's corner (0, 0)
    // moves to (-1, 2.425), so the rim shows beyond the tip too.
    auto place = [&](const Vec2 (&shape)[4], float grow, Vec2 centre) {
        std::array<Vec2, 4> out;
        for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = tip + (centre + (shape[i] - centre) * grow) * size;
        return out;
    };
    // A dark rim first, then the white arrow over it, so it shows on light and dark alike.
    const Vec2 headCentre(4, -9.7f), stemCentre(7.75f, -16);
    const Color rim{0.05f, 0.05f, 0.08f, 0.9f}, fill{1, 1, 1, 1};
    for (auto [grow, color] : {std::pair{1.25f, rim}, std::pair{1.0f, fill}}) {
        auto h = place(head, grow, headCentre);
        auto s = place(stem, grow, stemCentre);
        quad(h.data(), noUv, color, Vec2(0), 0, 0);
        quad(s.data(), noUv, color, Vec2(0), 0, 0);
    }
    begin();
    glDisable(GL_DEPTH_TEST);
    flush(pixelsToClip(viewport, 1));
    glEnable(GL_DEPTH_TEST);
    end();
}

}
