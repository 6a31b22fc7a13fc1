// The frame: collect what to draw, the shadow pass, opaque, sky, lines, transparent, particles.
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/gpu/detail/program.h"
#include "engine/gpu/gl.h"
#include "engine/gpu/gpu_error.h"
#include "engine/gpu/property_id.h"
#include "engine/render/bounds.h"
#include "engine/render/camera.h"
#include "engine/render/detail/draw_state.h"
#include "engine/render/detail/dynamic_geometry.h"
#include "engine/render/detail/frame_uniforms.h"
#include "engine/render/detail/mesh_gpu.h"
#include "engine/render/detail/static_batches.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_target.h"
#include "engine/render/sky.h"
#include "engine/render/texture_2d.h"

namespace pel {
namespace {

// Side of the square shadow map in texels. The texture, the viewport and the texel size used for
// snapping and bias all derive from it and must agree.
constexpr int shadowMapSize = 2048;
// The keyword a material shader declares to be built without sun shadows for frames that have none.
constexpr std::string_view kShadowsOffKeyword = "PEL_SHADOWS_OFF";

// The statistics of the renderer that was created or rendered last, borrowed from it; its
// destructor clears the pointer.
RenderStats* currentStats = nullptr;

// Approximates the display curve with a power of 2.2. Negative components are raised to 0 first,
// because pow is undefined for them. render() applies the inverse power for its clear colour.
Vec3 toLinear(const Vec3& c) { return glm::pow(glm::max(c, Vec3(0)), Vec3(2.2f)); }

// One sub-mesh drawn with one material. The pointers are borrowed from the scene, its assets or
// the static batches, so an item is good only for the frame that collected it.
struct DrawItem {
    Mat4 model;
    const MeshRenderer* renderer;  // null for a combined group
    bool receiveShadows;
    const Mesh* mesh;
    const Material* material;
    gpu::detail::Program* program;
    int subMesh;
    int pass;
    int order;
    float distance;
    // Alike items in a row (mesh, sub-mesh, material, shadow flag) are one instanced draw: the
    // first counts them and where their matrices start, the others count 0.
    int instances;
    // Index of the first matrix in Impl::instances, or -1 when the item is drawn alone and its
    // matrices go in as plain uniforms.
    int instanceBase;
};

// The shadow pass's counterpart of DrawItem. It has no material, since every caster is drawn with
// the one shadow program.
struct ShadowItem {
    Mat4 model;
    const MeshRenderer* renderer;  // null for a combined group
    const Mesh* mesh;
    int subMesh;
    int order;
    int instances;
    int instanceBase;
};

// One instance's matrices as the shaders' PelInstances block holds them (std430).
struct InstanceMatrices {
    Mat4 objectToWorld;
    // A full 4 x 4 matrix, because std430 pads each column of a 3 x 3 one to 16 bytes; this way
    // both sides agree without explicit padding.
    Mat4 normalToWorld;
};

}

// Without a renderer this returns an all-zero record. Otherwise the reference is to the live
// counters, which render() resets at the start of each frame.
const RenderStats& renderStats()
{
    static const RenderStats none;
    return currentStats ? *currentStats : none;
}

// Overlays issue their own draws, so they report them here. An overlay draw counts in the total
// and in the overlay count; without a renderer the call does nothing.
void countOverlayDraw(long long triangles)
{
    if (!currentStats) return;
    ++currentStats->drawCalls;
    ++currentStats->overlayDrawCalls;
    currentStats->triangles += triangles;
}

// Holds the GL objects, the per-frame lists and the values that pass between the stages of
// render(). The lists are cleared and refilled, so their capacity carries over between frames.
struct Renderer::Impl {
    explicit Impl(RenderStats& stats) : state(stats) {}

    // Remembers the GL state it has set and counts draws into the renderer's stats. Code that
    // changes GL directly makes its memory stale, hence the reset() calls in render().
    detail::DrawState state;
    detail::FrameUniforms frame;
    gpu::GlObject frameBuffer;  // the uniform buffer PelFrame
    // Core GL needs a vertex array bound even for a draw without vertex attributes, as the sky's
    // is.
    gpu::GlObject emptyVertexArray;
    gpu::GlObject shadowFramebuffer;
    std::shared_ptr<gpu::RenderTexture> shadowMap;
    std::shared_ptr<Texture2D> white;
    Asset<Shader> skyShader, shadowShader, lineShader, particleShader;
    Asset<Material> defaultMaterial;
    // Both start without a shader; the constructor replaces them once the shaders are loaded.
    Material lineMaterial{Asset<Shader>{}}, particleMaterial{Asset<Shader>{}};
    detail::DynamicGeometry dynamic;
    detail::StaticBatches batches;
    bool drawShadows = true;
    // This frame's: the sun casts shadows (see sunCastsShadows).
    bool shadowsOn = false;
    // Filled by collect() and read until the end of the same frame.
    std::vector<DrawItem> opaque, transparent;
    std::vector<const LineRenderer*> lines;
    std::vector<const ParticleEmitter*> emitters;
    struct OverlayEntry {
        int id;
        OverlayPass pass;
        Overlay draw;
    };
    std::vector<OverlayEntry> overlays;
    int nextOverlay = 1;
    Mat4 lightViewProjection{1};
    std::vector<DrawRecord>* drawLog = nullptr;

    int objectToWorld = gpu::propertyId("pel_ObjectMatrix");
    int normalToWorld = gpu::propertyId("pel_NormalMatrix");
    int instanceBaseId = gpu::propertyId("pel_InstanceBase");
    int instancesBlockId = gpu::propertyId("PelInstances");
    std::vector<ShadowItem> shadowItems;
    // Shared by the opaque and shadow passes: collect() clears it and adds the opaque rows,
    // shadowPass() appends the casters, then one upload serves both. Appending leaves the earlier
    // instanceBase values valid.
    std::vector<InstanceMatrices> instances;
    gpu::GlObject instanceBuffer;
    // Size in bytes of the storage behind instanceBuffer.
    std::size_t instanceCapacity = 0;
    int receiveShadowsId = gpu::propertyId("pel_ReceiveShadows");
    int lightViewProjectionId = gpu::propertyId("pel_LightViewProjection");
    int shadowMapId = gpu::propertyId("pel_ShadowMap");

    void collect(const Scene& scene, const Vec3& cameraPosition, const Frustum& view);
    void setUpFrame(const Scene& scene, const Camera& camera, int width, int height);
    // Shadows are drawn, and the sun has them and is above the horizon.
    bool sunCastsShadows(const Light* sun) const
    {
        // direction() points the way the light travels, so its negated y is positive while the sun
        // stands above the horizon.
        return drawShadows && sun && sun->shadows != LightShadows::None && sun->shadowStrength > 0 && -sun->direction().y > 0;
    }
    void shadowPass(const Scene& scene, const Light& sun, const Camera& camera);
    void bindMaterial(gpu::detail::Program& program, const Material& material);
    void setObject(gpu::detail::Program& program, const Mat4& model, bool receiveShadows, int instanceBase);
    static GLint instanceBinding(const gpu::detail::Program& program, int blockId);
    int addInstance(const Mat4& model);
    void uploadInstances();
    void groupInstances(gpu::detail::Program* shadowProgram);
    void addItem(const MeshRenderer* renderer, const Mat4& model, bool receiveShadows, const Mesh* mesh, const Material* material,
                 int subMesh, int pass, int& order, float distance);
    void castShadow(const ShadowItem& item, gpu::detail::Program& program, GLint objectLocation, GLint baseLocation, GLint binding);
    void logDraw(const char* pass, const MeshRenderer* renderer, const Mesh* mesh, const Material* material, long long triangles);
    void drawItem(const DrawItem& item);
    void drawSky();
    void drawDynamic(const Camera& camera);
};

// Needs a current GL context. Loads the built-in shaders and the default material, then makes the
// buffers that live as long as the renderer.
Renderer::Renderer() : impl_(std::make_unique<Impl>(stats_))
{
    gpu::requireContext("renderer");
    Impl& r = *impl_;
    r.skyShader = AssetLibrary::load<Shader>("shaders/sky.glsl");
    r.shadowShader = AssetLibrary::load<Shader>("shaders/shadow.glsl");
    r.lineShader = AssetLibrary::load<Shader>("shaders/line.glsl");
    r.particleShader = AssetLibrary::load<Shader>("shaders/particle.glsl");
    r.defaultMaterial = AssetLibrary::load<Material>("materials/default.json");
    r.lineMaterial = Material(r.lineShader, "line");
    r.lineMaterial.blend = BlendMode::Alpha;
    r.lineMaterial.doubleSided = true;
    r.particleMaterial = Material(r.particleShader, "particles");
    r.particleMaterial.blend = BlendMode::Alpha;
    r.particleMaterial.doubleSided = true;
    r.white = Texture2D::solid("white", 255, 255, 255, 255);

    // The storage has a fixed size and no initial data; the dynamic bit is what permits the
    // glNamedBufferSubData call in setUpFrame().
    GLuint ubo = 0;
    glCreateBuffers(1, &ubo);
    glNamedBufferStorage(ubo, sizeof(detail::FrameUniforms), nullptr, GL_DYNAMIC_STORAGE_BIT);
    r.frameBuffer.adopt(ubo);
    GLuint vao = 0;
    glCreateVertexArrays(1, &vao);
    r.emptyVertexArray.adopt(vao);

    gpu::TextureDesc desc;
    desc.name = "shadow map";
    desc.width = desc.height = shadowMapSize;
    desc.format = gpu::TextureFormat::Depth32F;
    desc.filter = gpu::TextureFilter::Bilinear;
    desc.wrap = gpu::TextureWrap::Clamp;
    r.shadowMap = gpu::RenderTexture::create(desc);
    GLuint fbo = 0;
    glCreateFramebuffers(1, &fbo);
    glNamedFramebufferTexture(fbo, GL_DEPTH_ATTACHMENT, r.shadowMap->glName(), 0);
    // The framebuffer has only a depth attachment, so colour output is switched off.
    glNamedFramebufferDrawBuffer(fbo, GL_NONE);
    r.shadowFramebuffer.adopt(fbo);

    r.opaque.reserve(256);
    r.transparent.reserve(64);
    r.shadowItems.reserve(256);
    r.instances.reserve(256);
    // Only the name is made here. uploadInstances() gives it storage when the first instanced row
    // appears.
    GLuint instanceBuffer = 0;
    glCreateBuffers(1, &instanceBuffer);
    r.instanceBuffer.adopt(instanceBuffer);
    currentStats = &stats_;
}

// Also withdraws what this renderer published globally, but only where it is still its own:
// another renderer may have put its stats or shadow map there since.
Renderer::~Renderer()
{
    if (currentStats == &stats_) currentStats = nullptr;
    Impl& r = *impl_;
    const gpu::ShaderValue* shadow = gpu::globalValues().find(r.shadowMapId);
    if (shadow && shadow->texture == r.shadowMap) gpu::globalValues().remove(r.shadowMapId);
    if (GLuint name = r.frameBuffer.release()) glDeleteBuffers(1, &name);
    if (GLuint name = r.emptyVertexArray.release()) glDeleteVertexArrays(1, &name);
    if (GLuint name = r.shadowFramebuffer.release()) glDeleteFramebuffers(1, &name);
    if (GLuint name = r.instanceBuffer.release()) glDeleteBuffers(1, &name);
}

// The returned id starts at 1 and is not reused after removal. Overlays of the same pass are drawn
// in the order they were added.
int Renderer::addOverlay(Overlay overlay, OverlayPass pass)
{
    impl_->overlays.push_back(Impl::OverlayEntry{impl_->nextOverlay, pass, std::move(overlay)});
    return impl_->nextOverlay++;
}

// The log is borrowed and must outlive its use here; null turns logging off. render() empties it
// first, so it holds one frame.
void Renderer::setDrawLog(std::vector<DrawRecord>* log) { impl_->drawLog = log; }

// A draw is named by its object's path, a combined group by its mesh, anything else by an empty
// string. The early return keeps the strings from being built when nobody listens.
void Renderer::Impl::logDraw(const char* pass, const MeshRenderer* renderer, const Mesh* mesh, const Material* material, long long triangles)
{
    if (!drawLog) return;
    std::string what = renderer ? renderer->gameObject().path() : mesh ? mesh->name() : std::string();
    drawLog->push_back(DrawRecord{pass, std::move(what), material ? material->name() : std::string(), triangles});
}

void Renderer::setShadows(bool on) { impl_->drawShadows = on; }
bool Renderer::shadows() const { return impl_->drawShadows; }

void Renderer::setCombineStatic(bool combine) { impl_->batches.setEnabled(combine); }
bool Renderer::combinesStatic() const { return impl_->batches.enabled(); }

// An unknown id removes nothing. An overlay must not call this or addOverlay from its own draw,
// because render() is walking the same vector then.
void Renderer::removeOverlay(int id)
{
    auto& list = impl_->overlays;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& o) { return o.id == id; }), list.end());
}

// Walks the scene once and sorts what the camera can see into the four lists. It relies on
// batches.update() and shadowsOn being settled for this frame: the first decides which renderers
// are left to their batch, the second which shader variant addItem() picks.
void Renderer::Impl::collect(const Scene& scene, const Vec3& cameraPosition, const Frustum& view)
{
    opaque.clear();
    transparent.clear();
    lines.clear();
    emitters.clear();
    int order = 0;
    for (Behaviour* b : scene.behaviours()) {
        if (!b->isActiveAndEnabled() || b->gameObject().isDestroyed()) continue;
        if (auto* line = dynamic_cast<const LineRenderer*>(b)) {
            // A line needs two positions to have a segment.
            if (line->positionCount() >= 2) lines.push_back(line);
            continue;
        }
        if (auto* emitter = dynamic_cast<const ParticleEmitter*>(b)) {
            if (emitter->particleCount() > 0) emitters.push_back(emitter);
            continue;
        }
        auto* renderer = dynamic_cast<const MeshRenderer*>(b);
        if (!renderer || !renderer->mesh || renderer->mesh->vertexCount() == 0) continue;
        // Renderers already contained in a static batch are skipped here; the batch loop below
        // draws them.
        if (renderer->drawnInBatch() || !view.intersects(renderer->worldBounds())) continue;
        const Mesh* mesh = renderer->mesh.get();
        Mat4 model = renderer->transform().localToWorld();
        // Measured to the object's origin, the translation column of its matrix. Only the
        // transparent sort uses it.
        float distance = glm::length(Vec3(model[3]) - cameraPosition);
        // One pass per material, and one with the default material when there is none. Materials
        // beyond the sub-mesh count draw the last sub-mesh again: 3 materials on 2 sub-meshes draw
        // sub-meshes 0, 1 and 1.
        int passes = std::max(renderer->materials.count(), 1);
        for (int pass = 0; pass < passes; ++pass) {
            const Material* material =
                renderer->materials.empty() ? defaultMaterial.get() : renderer->materials[static_cast<std::size_t>(pass)].get();
            addItem(renderer, model, renderer->receiveShadows, mesh, material, std::min(pass, mesh->subMeshCount() - 1), pass, order, distance);
        }
    }
    for (const detail::StaticBatch& batch : batches.batches()) {
        if (!batch.live || batch.pass != detail::StaticBatch::Pass::Main || !view.intersects(batch.worldBounds)) continue;
        // The distance is taken to the centre of the bounds, since a group of combined objects has
        // no origin of its own that would mean anything.
        float distance = glm::length(batch.worldBounds.center() - cameraPosition);
        addItem(nullptr, batch.model, batch.receiveShadows, batch.mesh.get(), batch.material.get(), 0, 0, order, distance);
    }
    // The render queue and the pass come first because they affect the picture. Program, material
    // and mesh then bring alike items together, which saves state changes and gives
    // groupInstances() its rows. Pass and mesh together fix the sub-mesh, so it needs no key. The
    // collection order settles the remaining ties.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
        if (a.pass != b.pass) return a.pass < b.pass;
        if (a.program != b.program) return a.program < b.program;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.order < b.order;
    });
    // Farthest first, so nearer surfaces blend over those behind them. This order must hold, so
    // transparent items are not grouped into instanced draws.
    std::sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.order < b.order;
    });
    // Must come before any grouping in the frame. With combining off no rows are formed, and every
    // item keeps an instanceBase of -1.
    instances.clear();
    if (batches.enabled()) groupInstances(nullptr);
}

// Resolves the shader variant and files the item as opaque or transparent. Items without a
// material, shader or usable variant are dropped and use up no order number.
void Renderer::Impl::addItem(const MeshRenderer* renderer, const Mat4& model, bool receiveShadows, const Mesh* mesh, const Material* material,
                             int subMesh, int pass, int& order, float distance)
{
    if (!material || !material->shader()) return;
    // Without shadows, shaders that offer it leave the shadow lookups out: a software rasteriser
    // would run them even where the frame's parameters turn them off.
    std::uint64_t mask = material->keywordMask();
    if (!shadowsOn) mask |= material->shader()->keywordBit(kShadowsOffKeyword);
    gpu::detail::Program* program = material->shader()->tryVariant(mask);
    if (!program) return;
    // Starts as a single draw with uniform matrices; groupInstances() may change the last two
    // values.
    DrawItem item{model, renderer, receiveShadows, mesh, material, program, subMesh, pass, order++, distance, 1, -1};
    (material->transparent() ? transparent : opaque).push_back(item);
}

// Fills the uniform block shared by the frame's shaders and runs the shadow pass. The block is
// sent to the GPU last, because shadowPass() still writes shadowMatrix into it.
void Renderer::Impl::setUpFrame(const Scene& scene, const Camera& camera, int width, int height)
{
    const Light* sun = Light::forScene(scene);
    const Sky* sky = Sky::forScene(scene);
    // Without a sun a fixed direction still gives the sky its colours, while the 0 in toSun.w and
    // the zero sunlight show that there is no light.
    Vec3 toSun = sun ? -sun->direction() : glm::normalize(Vec3(0.3f, 0.8f, 0.2f));
    SkyColors colors = skyColors(toSun, sky ? sky->exposure : 1.0f);

    detail::FrameUniforms& f = frame;
    f.view = camera.viewMatrix();
    f.projection = camera.projectionMatrix();
    f.viewProjection = f.projection * f.view;
    f.inverseViewProjection = glm::inverse(f.viewProjection);
    f.cameraPosition = Vec4(camera.transform().position(), static_cast<float>(Time::time()));
    f.toSun = Vec4(toSun, sun ? 1.0f : 0.0f);
    // The colour is made linear before the intensity scales it. The factor applied next is 0.2
    // with the sun on the horizon, reaches 1 at toSun.y = 0.2 and 0 at -0.05.
    Vec3 sunLight = sun ? toLinear(Vec3(sun->color.r, sun->color.g, sun->color.b)) * sun->intensity : Vec3(0);
    // Near the horizon the sun's light warms and weakens with the sky.
    sunLight *= toLinear(colors.sun) * std::clamp(toSun.y * 4.0f + 0.2f, 0.0f, 1.0f);
    f.sunColor = Vec4(sunLight, 0);
    f.ambientSky = Vec4(toLinear(colors.ambientSky), 0);
    f.ambientGround = Vec4(toLinear(colors.ambientGround), 0);
    f.skyZenith = Vec4(toLinear(colors.zenith), 0);
    f.skyHorizon = Vec4(toLinear(colors.horizon), 0);
    // The fog takes the horizon's colour. Its density is 0 when the sky turns fog off, the sky's
    // own value when it is on, and a default Sky's value when the scene has none.
    f.fogColor = Vec4(toLinear(colors.horizon), sky && !sky->fog ? 0.0f : (sky ? sky->fogDensity : Sky().fogDensity));
    f.sunDisc = Vec4(toLinear(colors.sun), toSun.y > -0.1f ? 1.0f : 0.0f);
    // World size of one shadow texel, the same value shadowPass() computes: a shadowDistance of 80
    // gives 80 / 2048, about 0.039, and an offset of about 0.059 after the factor 1.5.
    float texel = sun ? 2.0f * sun->shadowDistance * 0.5f / shadowMapSize : 0.0f;
    // sun may be read here without a check, because shadowsOn is true only when there is one. A
    // strength of 0 tells the shaders that the frame has no shadows.
    f.shadowParams = Vec4(shadowsOn ? std::clamp(sun->shadowStrength, 0.0f, 1.0f) : 0.0f,
                          sun && sun->shadows == LightShadows::Soft ? 1.0f : 0.0f, 1.0f / shadowMapSize, texel * 1.5f);
    f.viewport = Vec4(static_cast<float>(width), static_cast<float>(height), 1.0f / static_cast<float>(width),
                      1.0f / static_cast<float>(height));
    // The shadow pass uploads the instances itself, after adding its casters. Without it the
    // opaque rows still have to reach the GPU.
    if (shadowsOn) shadowPass(scene, *sun, camera);
    else uploadInstances();
    glNamedBufferSubData(frameBuffer.id, 0, sizeof(detail::FrameUniforms), &frame);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, frameBuffer.id);
}

// Draws the scene's depth from the sun into the shadow map. It fits an orthographic box to the
// near part of the view, collects and groups the casters, then draws them. It leaves the shadow
// framebuffer bound, so render() binds its target afterwards.
void Renderer::Impl::shadowPass(const Scene& scene, const Light& sun, const Camera& camera)
{
    gpu::detail::Program* program = shadowShader->tryVariant(0);
    if (!program) return;
    // A box around the part of the view within shadowDistance, seen from the sun.
    float radius = sun.shadowDistance * 0.5f;
    const Transform& view = camera.transform();
    // With a shadowDistance of 80 the centre lies 40 ahead and the box reaches 40 to each side, so
    // it runs from the camera to 80 ahead along the view.
    Vec3 centre = view.position() + view.forward() * radius;
    Vec3 direction = glm::normalize(sun.direction());
    // A sun almost straight overhead is parallel to the y axis, and lookAt cannot build a basis
    // from two parallel vectors.
    Vec3 up = std::abs(direction.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // Looks from the origin, so this matrix is a pure rotation. The position enters only through
    // the projection, which keeps the texel grid fixed while the camera moves.
    Mat4 lightView = glm::lookAtLH(Vec3(0), direction, up);
    // Snap the centre to whole shadow-map texels so shadow edges do not crawl as the camera moves.
    float texel = 2 * radius / shadowMapSize;
    Vec3 lightCentre = Vec3(lightView * Vec4(centre, 1));
    // With texels of 80 / 2048, a centre at 10.01 is 256.26 texels and snaps to 256, which is
    // 10.0.
    lightCentre.x = std::floor(lightCentre.x / texel) * texel;
    lightCentre.y = std::floor(lightCentre.y / texel) * texel;
    // Extends the box towards the sun, so tall or distant objects between the sun and the visible
    // area still cast into it.
    const float behind = 150;
    Mat4 projection = glm::orthoLH_NO(lightCentre.x - radius, lightCentre.x + radius, lightCentre.y - radius, lightCentre.y + radius,
                                      lightCentre.z - radius - behind, lightCentre.z + radius);
    lightViewProjection = projection * lightView;
    // Maps clip space to texture space, x' = 0.5 x + 0.5, so -1 becomes 0 and 1 stays 1. Depth
    // goes the same way because the projection uses the -1 to 1 range.
    const Mat4 toTexture = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    frame.shadowMatrix = toTexture * lightViewProjection;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer.id);
    glViewport(0, 0, shadowMapSize, shadowMapSize);
    // glClear obeys the depth mask, so writing has to be on before the map can be cleared.
    state.setDepthWrite(true);
    glClear(GL_DEPTH_BUFFER_BIT);
    state.setBlend(BlendMode::Opaque);
    // Both faces cast: planes and quads shade the ground under them from either side.
    state.setCull(false);
    // Pushes the stored depths slightly away from the sun, so lit surfaces do not shadow
    // themselves. It is switched off at the end because the later passes must not inherit it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    state.useProgram(program->id());
    glProgramUniformMatrix4fv(program->id(), program->location(lightViewProjectionId), 1, GL_FALSE, &lightViewProjection[0][0]);
    // What lies outside the shadow map's box can neither cast into it nor be clipped into it.
    Frustum sunView = Frustum::fromViewProjection(lightViewProjection);
    shadowItems.clear();
    // The scene is walked again instead of reusing collect()'s lists, since an object outside the
    // camera's view can still throw its shadow into it.
    for (Behaviour* b : scene.behaviours()) {
        auto* renderer = dynamic_cast<const MeshRenderer*>(b);
        if (!renderer || !renderer->castShadows || !renderer->isActiveAndEnabled() || renderer->gameObject().isDestroyed()) continue;
        if (!renderer->mesh || renderer->mesh->vertexCount() == 0 || renderer->castInBatch()) continue;
        if (!sunView.intersects(renderer->worldBounds())) continue;
        int passes = std::max(renderer->materials.count(), 1);
        const Mesh& mesh = *renderer->mesh;
        Mat4 model = renderer->transform().localToWorld();
        // Each sub-mesh drawn by an opaque material casts once.
        int lastCast = -1;
        for (int pass = 0; pass < passes; ++pass) {
            const Material* m = renderer->materials.empty() ? defaultMaterial.get() : renderer->materials[static_cast<std::size_t>(pass)].get();
            // The sub-mesh index never falls as pass rises, so comparing with the last one cast is
            // enough to find repeats. Three opaque materials on 2 sub-meshes cast 0 and 1 and skip
            // the second 1. A transparent pass leaves lastCast alone, so a later opaque one on
            // that sub-mesh still casts.
            int subMesh = std::min(pass, mesh.subMeshCount() - 1);
            if (!m || m->transparent() || subMesh == lastCast) continue;
            lastCast = subMesh;
            shadowItems.push_back(ShadowItem{model, renderer, &mesh, subMesh, static_cast<int>(shadowItems.size()), 1, -1});
        }
    }
    for (const detail::StaticBatch& batch : batches.batches()) {
        if (!batch.live || batch.pass != detail::StaticBatch::Pass::Shadow || !sunView.intersects(batch.worldBounds)) continue;
        shadowItems.push_back(ShadowItem{batch.model, nullptr, batch.mesh.get(), 0, static_cast<int>(shadowItems.size()), 1, -1});
    }
    // (A stable sort would take a buffer every frame.)
    std::sort(shadowItems.begin(), shadowItems.end(), [](const ShadowItem& a, const ShadowItem& b) {
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.subMesh != b.subMesh ? a.subMesh < b.subMesh : a.order < b.order;
    });
    if (batches.enabled()) groupInstances(program);
    // Both passes' matrices are in the list by now, and the first draw that reads them comes right
    // after.
    uploadInstances();
    // One program draws all casters, so its locations are looked up once instead of per item.
    GLint objectLocation = program->location(objectToWorld);
    GLint baseLocation = program->location(instanceBaseId);
    GLint binding = instanceBinding(*program, instancesBlockId);
    for (const ShadowItem& item : shadowItems) castShadow(item, *program, objectLocation, baseLocation, binding);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws one caster, or a whole row when it heads one. Followers in a row have an instance count of
// 0 and return at once.
void Renderer::Impl::castShadow(const ShadowItem& item, gpu::detail::Program& program, GLint objectLocation, GLint baseLocation,
                                GLint binding)
{
    if (item.instances == 0) return;
    const detail::MeshGpu& gpuMesh = item.mesh->gpu();
    const auto& range = gpuMesh.subMeshes[static_cast<std::size_t>(item.subMesh)];
    if (range.count == 0) return;
    GLuint p = program.id();
    glProgramUniform1i(p, baseLocation, item.instanceBase);
    // A single caster brings its own matrix as a uniform; a row reads its matrices from the
    // storage buffer, starting at instanceBase.
    if (item.instanceBase < 0) glProgramUniformMatrix4fv(p, objectLocation, 1, GL_FALSE, &item.model[0][0]);
    else glBindBufferBase(GL_SHADER_STORAGE_BUFFER, static_cast<GLuint>(binding), instanceBuffer.id);
    state.bindVertexArray(gpuMesh.vertexArray.id);
    state.drawElements(range.count, gpuMesh.indexType, range.byteOffset, true, item.instances);
    logDraw("shadow", item.renderer, item.mesh, nullptr, static_cast<long long>(range.count / 3) * item.instances);
}

// Returns -1 when the program has no such block. groupInstances() checks this first, so a row is
// formed only where the binding exists.
GLint Renderer::Impl::instanceBinding(const gpu::detail::Program& program, int blockId)
{
    for (const auto& block : program.storageBlocks())
        if (block.id == blockId) return static_cast<GLint>(block.unit);
    return -1;
}

int Renderer::Impl::addInstance(const Mat4& model)
{
    // The inverse transpose keeps normals perpendicular under uneven scaling: stretching x by 2
    // scales a normal's x by 0.5. The shader must normalise the result.
    Mat4 normal(glm::transpose(glm::inverse(glm::mat3(model))));
    instances.push_back(InstanceMatrices{model, normal});
    return static_cast<int>(instances.size() - 1);
}

// Works on lists that are already sorted and compares neighbours only, so alike items that are not
// adjacent stay separate draws.
void Renderer::Impl::groupInstances(gpu::detail::Program* shadowProgram)
{
    // Shadow casters (sorted by mesh) when a program is given, else the opaque items (sorted by
    // program, material and mesh): a row of alike ones becomes one instanced draw.
    auto run = [&](auto& items, auto alike, auto instancable) {
        // For A A A B with 10 matrices already stored, the first A gets base 10 and count 3, the
        // other two get count 0, and B stays a single draw with base -1.
        for (std::size_t i = 0; i < items.size();) {
            std::size_t j = i + 1;
            while (j < items.size() && alike(items[i], items[j])) ++j;
            // A row of one gains nothing from the buffer, so it keeps the uniform path.
            if (instancable(items[i]) && j - i > 1) {
                items[i].instanceBase = static_cast<int>(instances.size());
                items[i].instances = static_cast<int>(j - i);
                for (std::size_t k = i; k < j; ++k) {
                    addInstance(items[k].model);
                    if (k > i) items[k].instances = 0;
                }
            }
            i = j;
        }
    };
    if (shadowProgram) {
        // Instancing needs both the matrix block and the uniform that says where a row starts; a
        // program with only one of them draws its items singly.
        bool can = instanceBinding(*shadowProgram, instancesBlockId) >= 0 && shadowProgram->location(instanceBaseId) >= 0;
        run(shadowItems, [](const ShadowItem& a, const ShadowItem& b) { return a.mesh == b.mesh && a.subMesh == b.subMesh; },
            [&](const ShadowItem&) { return can; });
        return;
    }
    run(opaque,
        [](const DrawItem& a, const DrawItem& b) {
            return a.pass == b.pass && a.program == b.program && a.material == b.material && a.mesh == b.mesh && a.subMesh == b.subMesh &&
                   a.receiveShadows == b.receiveShadows;
        },
        [&](const DrawItem& item) { return instanceBinding(*item.program, instancesBlockId) >= 0 && item.program->location(instanceBaseId) >= 0; });
}

// Replaces the GPU copy with this frame's matrices. The buffer at least doubles when it must grow,
// so a slowly growing scene does not reallocate every frame. Reallocation drops the old contents,
// which is harmless as the whole list is written next.
void Renderer::Impl::uploadInstances()
{
    if (instances.empty()) return;
    std::size_t bytes = instances.size() * sizeof(InstanceMatrices);
    if (bytes > instanceCapacity) {
        instanceCapacity = std::max(bytes, instanceCapacity * 2);
        glNamedBufferData(instanceBuffer.id, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glNamedBufferSubData(instanceBuffer.id, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

// Does the full setup only when the material changes. The shortcut holds because a material uses
// one program throughout a frame: addItem() derives the variant from the material's keywords and
// shadowsOn alone.
void Renderer::Impl::bindMaterial(gpu::detail::Program& program, const Material& material)
{
    state.useProgram(program.id());
    if (!state.switchMaterial(&material)) return;
    program.applyUniforms(&material.values());
    for (const auto& sampler : program.samplers()) {
        const gpu::ShaderValue* v = gpu::detail::Program::lookup(&material.values(), sampler.id);
        // A sampler with no texture value gets plain white, which leaves any colour multiplied by
        // it unchanged.
        const gpu::Texture* texture = v && v->kind == gpu::ValueKind::Texture && v->texture ? v->texture.get() : white.get();
        state.bindTexture(sampler.unit, texture->glName());
    }
    state.setBlend(material.blend);
    state.setCull(!material.doubleSided);
    // Transparent surfaces are tested against depth but do not write it, so they do not hide what
    // is blended later.
    state.setDepthWrite(!material.transparent());
}

// Sets the values that differ between objects sharing a material, so it runs for every draw, even
// when bindMaterial() returned early.
void Renderer::Impl::setObject(gpu::detail::Program& program, const Mat4& model, bool receiveShadows, int instanceBase)
{
    GLuint p = program.id();
    glProgramUniform1f(p, program.location(receiveShadowsId), receiveShadows ? 1.0f : 0.0f);
    // The base is sent for single draws too: a value left from an earlier row would make the
    // shader read the buffer instead of the uniforms.
    if (GLint base = program.location(instanceBaseId); base >= 0) glProgramUniform1i(p, base, instanceBase);
    if (instanceBase >= 0) {
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, static_cast<GLuint>(instanceBinding(program, instancesBlockId)), instanceBuffer.id);
        return;
    }
    glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    glProgramUniformMatrix4fv(p, program.location(objectToWorld), 1, GL_FALSE, &model[0][0]);
    glProgramUniformMatrix3fv(p, program.location(normalToWorld), 1, GL_FALSE, &normal[0][0]);
}

// Followers in an instanced row and empty sub-meshes leave before any state is touched.
void Renderer::Impl::drawItem(const DrawItem& item)
{
    const detail::MeshGpu& gpuMesh = item.mesh->gpu();
    const auto& range = gpuMesh.subMeshes[static_cast<std::size_t>(item.subMesh)];
    if (range.count == 0 || item.instances == 0) return;
    bindMaterial(*item.program, *item.material);
    setObject(*item.program, item.model, item.receiveShadows, item.instanceBase);
    state.bindVertexArray(gpuMesh.vertexArray.id);
    state.drawElements(range.count, gpuMesh.indexType, range.byteOffset, false, item.instances);
    logDraw(item.material->transparent() ? "transparent" : "opaque", item.renderer, item.mesh, item.material,
            static_cast<long long>(range.count / 3) * item.instances);
}

void Renderer::Impl::drawSky()
{
    gpu::detail::Program* program = skyShader->tryVariant(0);
    if (!program) return;
    state.useProgram(program->id());
    // Forgets the current material, because the sky sets its own blending, culling and depth
    // state; the next bindMaterial() then applies everything again.
    state.switchMaterial(nullptr);
    program->applyUniforms(nullptr);
    state.setBlend(BlendMode::Opaque);
    state.setCull(false);
    state.setDepthWrite(false);
    state.bindVertexArray(emptyVertexArray.id);
    // Three vertices without any attributes, so the shader has to derive their positions from the
    // vertex index.
    state.drawArrays(0, 3);
    logDraw("sky", nullptr, nullptr, nullptr, 1);
}

// Builds lines and particles on the CPU as one vertex list, uploads it once and draws it in two
// ranges.
void Renderer::Impl::drawDynamic(const Camera& camera)
{
    if (lines.empty() && emitters.empty()) return;
    dynamic.clear();
    // Reserves six vertices, two triangles, per line position and particle. Counting maxParticles
    // rather than the living ones keeps the buffer from growing again while an emitter fills up.
    std::size_t most = 0;
    for (const LineRenderer* line : lines) most += static_cast<std::size_t>(line->positionCount()) * 6;
    for (const ParticleEmitter* emitter : emitters) most += static_cast<std::size_t>(std::max(emitter->maxParticles, emitter->particleCount())) * 6;
    dynamic.reserve(most);
    Vec3 eye = camera.transform().position();
    int lineFirst = dynamic.vertexCount();
    for (const LineRenderer* line : lines) dynamic.addLine(*line, eye);
    int lineCount = dynamic.vertexCount() - lineFirst;
    int particleFirst = dynamic.vertexCount();
    Vec3 right = camera.transform().right(), up = camera.transform().up();
    // Far emitters first, so nearer sprites blend over them.
    std::sort(emitters.begin(), emitters.end(), [&](const ParticleEmitter* a, const ParticleEmitter* b) {
        return glm::length(a->transform().position() - eye) > glm::length(b->transform().position() - eye);
    });
    for (const ParticleEmitter* emitter : emitters) dynamic.addParticles(*emitter, right, up);
    int particleCount = dynamic.vertexCount() - particleFirst;
    // Comes after all vertices are added; the first and count values above index into this one
    // upload.
    GLuint vertexArray = dynamic.upload();

    auto draw = [&](const Material& material, int first, int count) {
        if (count == 0) return;
        gpu::detail::Program* program = material.shader()->tryVariant(0);
        if (!program) return;
        bindMaterial(*program, material);
        state.bindVertexArray(vertexArray);
        state.drawArrays(first, count);
        logDraw(&material == &lineMaterial ? "lines" : "particles", nullptr, nullptr, &material, count / 3);
    };
    // Lines go first, so particles blend over them.
    draw(lineMaterial, lineFirst, lineCount);
    draw(particleMaterial, particleFirst, particleCount);
}

// Draws one complete frame into target and resolves it. Later steps use what earlier ones leave in
// Impl, so the order of the calls below matters.
void Renderer::render(const Scene& scene, RenderTarget& target)
{
    Impl& r = *impl_;
    // Assigned in place, so the references held by currentStats and the draw state stay valid.
    stats_ = RenderStats{};
    if (r.drawLog) r.drawLog->clear();
    r.state.reset();
    currentStats = &stats_;
    // Every material shader samples this renderer's shadow map (another renderer may have set its own).
    const gpu::ShaderValue* shadow = gpu::globalValues().find(r.shadowMapId);
    if (!shadow || shadow->texture != r.shadowMap) gpu::globalValues().setTexture(r.shadowMapId, r.shadowMap);
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a further material on the same sub-mesh draw over the first, as its
    // depths are equal.
    glDepthFunc(GL_LEQUAL);
    // A scissor left on by other code would cut both the clears and the blits.
    glDisable(GL_SCISSOR_TEST);

    Camera* camera = Camera::forScene(scene);
    // Without a camera the frame is plain black, but it is still resolved, so it can be shown and
    // read back. Overlays are not drawn.
    if (!camera) {
        target.bindForDrawing();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        target.resolve();
        return;
    }
    camera->setAspect(static_cast<float>(target.width()) / static_cast<float>(target.height()));
    Vec3 eye = camera->transform().position();
    // Comes before collect(), which asks each renderer whether a batch draws it and then reads the
    // batches.
    r.batches.update(scene);
    r.shadowsOn = r.sunCastsShadows(Light::forScene(scene));
    r.collect(scene, eye, Frustum::fromViewProjection(camera->projectionMatrix() * camera->viewMatrix()));
    // Gets the drawn size rather than the full one, so the shaders' viewport values match the
    // pixels they really fill at a reduced scale.
    r.setUpFrame(scene, *camera, target.drawWidth(), target.drawHeight());

    target.bindForDrawing();
    r.state.setDepthWrite(true);
    // Turns the linear horizon colour back into display values, undoing toLinear().
    Vec3 clear = glm::pow(Vec3(r.frame.skyHorizon), Vec3(1 / 2.2f));
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    for (const DrawItem& item : r.opaque) r.drawItem(item);
    r.drawSky();
    for (const DrawItem& item : r.transparent) r.drawItem(item);
    r.drawDynamic(*camera);

    // Overlays get the target's full size in both passes, even though Scene overlays are drawn at
    // the render scale.
    OverlayContext context{*camera, target.width(), target.height()};
    auto drawOverlays = [&](OverlayPass pass) {
        bool any = false;
        for (auto& o : r.overlays)
            if (o.pass == pass) any = true, o.draw(context);
        // Overlays may change GL state directly, so what the draw state remembers is dropped once
        // one has run.
        if (any) r.state.reset();
    };
    drawOverlays(OverlayPass::Scene);
    r.state.setDepthWrite(true);
    // Scene overlays are already in the image and get resolved with it. Screen overlays follow on
    // the full-size result, so the scaling does not blur them.
    target.resolve();
    target.bindResolvedForDrawing();
    drawOverlays(OverlayPass::Screen);
    r.state.setDepthWrite(true);
#ifndef NDEBUG
    gpu::checkGlErrors("the frame's drawing");
#endif
}

}
