// The frame: collect what to draw, the shadow pass, opaque, sky, lines, transparent, particles.
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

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

constexpr int shadowMapSize = 2048;

const RenderStats* currentStats = nullptr;

Vec3 toLinear(const Vec3& c) { return glm::pow(glm::max(c, Vec3(0)), Vec3(2.2f)); }

struct DrawItem {
    Mat4 model;
    bool receiveShadows;
    const Mesh* mesh;
    const Material* material;
    gpu::detail::Program* program;
    int subMesh;
    int pass;
    int order;
    float distance;
};

}

const RenderStats& renderStats()
{
    static const RenderStats none;
    return currentStats ? *currentStats : none;
}

struct Renderer::Impl {
    explicit Impl(RenderStats& stats) : state(stats) {}

    detail::DrawState state;
    detail::FrameUniforms frame;
    gpu::GlObject frameBuffer;  // the uniform buffer PelFrame
    gpu::GlObject emptyVertexArray;
    gpu::GlObject shadowFramebuffer;
    std::shared_ptr<gpu::RenderTexture> shadowMap;
    std::shared_ptr<Texture2D> white;
    Asset<Shader> skyShader, shadowShader, lineShader, particleShader;
    Asset<Material> defaultMaterial;
    Material lineMaterial{Asset<Shader>{}}, particleMaterial{Asset<Shader>{}};
    detail::DynamicGeometry dynamic;
    detail::StaticBatches batches;
    bool drawShadows = true;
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

    int objectToWorld = gpu::propertyId("pel_ObjectToWorld");
    int normalToWorld = gpu::propertyId("pel_NormalToWorld");
    int receiveShadowsId = gpu::propertyId("pel_ReceiveShadows");
    int lightViewProjectionId = gpu::propertyId("pel_LightViewProjection");
    int shadowMapId = gpu::propertyId("pel_ShadowMap");

    void collect(const Scene& scene, const Vec3& cameraPosition, const Frustum& view);
    void setUpFrame(const Scene& scene, const Camera& camera, int width, int height);
    void shadowPass(const Scene& scene, const Light& sun, const Camera& camera);
    void bindMaterial(gpu::detail::Program& program, const Material& material);
    void setObject(gpu::detail::Program& program, const Mat4& model, bool receiveShadows);
    void addItem(const Mat4& model, bool receiveShadows, const Mesh* mesh, const Material* material, int subMesh, int pass, int& order,
                 float distance);
    void castShadow(const Mesh& mesh, int subMesh, const Mat4& model, GLuint program, GLint objectLocation, bool& modelSet);
    void drawItem(const DrawItem& item);
    void drawSky();
    void drawDynamic(const Camera& camera);
};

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
    glNamedFramebufferDrawBuffer(fbo, GL_NONE);
    r.shadowFramebuffer.adopt(fbo);

    r.opaque.reserve(256);
    r.transparent.reserve(64);
    currentStats = &stats_;
}

Renderer::~Renderer()
{
    if (currentStats == &stats_) currentStats = nullptr;
    Impl& r = *impl_;
    const gpu::ShaderValue* shadow = gpu::globalValues().find(r.shadowMapId);
    if (shadow && shadow->texture == r.shadowMap) gpu::globalValues().remove(r.shadowMapId);
    if (GLuint name = r.frameBuffer.release()) glDeleteBuffers(1, &name);
    if (GLuint name = r.emptyVertexArray.release()) glDeleteVertexArrays(1, &name);
    if (GLuint name = r.shadowFramebuffer.release()) glDeleteFramebuffers(1, &name);
}

int Renderer::addOverlay(Overlay overlay, OverlayPass pass)
{
    impl_->overlays.push_back(Impl::OverlayEntry{impl_->nextOverlay, pass, std::move(overlay)});
    return impl_->nextOverlay++;
}

void Renderer::setShadows(bool on) { impl_->drawShadows = on; }
bool Renderer::shadows() const { return impl_->drawShadows; }

void Renderer::setCombineStatic(bool combine) { impl_->batches.setEnabled(combine); }
bool Renderer::combinesStatic() const { return impl_->batches.enabled(); }

void Renderer::removeOverlay(int id)
{
    auto& list = impl_->overlays;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& o) { return o.id == id; }), list.end());
}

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
            if (line->positionCount() >= 2) lines.push_back(line);
            continue;
        }
        if (auto* emitter = dynamic_cast<const ParticleEmitter*>(b)) {
            if (emitter->particleCount() > 0) emitters.push_back(emitter);
            continue;
        }
        auto* renderer = dynamic_cast<const MeshRenderer*>(b);
        if (!renderer || !renderer->mesh || renderer->mesh->vertexCount() == 0) continue;
        if (renderer->drawnInBatch() || !view.intersects(renderer->worldBounds())) continue;
        const Mesh* mesh = renderer->mesh.get();
        Mat4 model = renderer->transform().localToWorld();
        float distance = glm::length(Vec3(model[3]) - cameraPosition);
        int passes = std::max(renderer->materials.count(), 1);
        for (int pass = 0; pass < passes; ++pass) {
            const Material* material =
                renderer->materials.empty() ? defaultMaterial.get() : renderer->materials[static_cast<std::size_t>(pass)].get();
            addItem(model, renderer->receiveShadows, mesh, material, std::min(pass, mesh->subMeshCount() - 1), pass, order, distance);
        }
    }
    for (const detail::StaticBatch& batch : batches.batches()) {
        if (!batch.live || !view.intersects(batch.worldBounds)) continue;
        float distance = glm::length(batch.worldBounds.center() - cameraPosition);
        addItem(batch.model, batch.receiveShadows, batch.mesh.get(), batch.material.get(), 0, 0, order, distance);
    }
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.pass != b.pass) return a.pass < b.pass;
        if (a.program != b.program) return a.program < b.program;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.order < b.order;
    });
    std::sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.order < b.order;
    });
}

void Renderer::Impl::addItem(const Mat4& model, bool receiveShadows, const Mesh* mesh, const Material* material, int subMesh, int pass,
                             int& order, float distance)
{
    if (!material || !material->shader()) return;
    gpu::detail::Program* program = material->shader()->tryVariant(material->keywordMask());
    if (!program) return;
    DrawItem item{model, receiveShadows, mesh, material, program, subMesh, pass, order++, distance};
    (material->transparent() ? transparent : opaque).push_back(item);
}

void Renderer::Impl::setUpFrame(const Scene& scene, const Camera& camera, int width, int height)
{
    const Light* sun = Light::forScene(scene);
    const Sky* sky = Sky::forScene(scene);
    Vec3 toSun = sun ? -sun->direction() : glm::normalize(Vec3(0.3f, 0.8f, 0.2f));
    SkyColors colors = skyColors(toSun, sky ? sky->exposure : 1.0f);

    detail::FrameUniforms& f = frame;
    f.view = camera.viewMatrix();
    f.projection = camera.projectionMatrix();
    f.viewProjection = f.projection * f.view;
    f.inverseViewProjection = glm::inverse(f.viewProjection);
    f.cameraPosition = Vec4(camera.transform().position(), static_cast<float>(Time::time()));
    f.toSun = Vec4(toSun, sun ? 1.0f : 0.0f);
    Vec3 sunLight = sun ? toLinear(Vec3(sun->color.r, sun->color.g, sun->color.b)) * sun->intensity : Vec3(0);
    // Near the horizon the sun's light warms and weakens with the sky.
    sunLight *= toLinear(colors.sun) * std::clamp(toSun.y * 4.0f + 0.2f, 0.0f, 1.0f);
    f.sunColor = Vec4(sunLight, 0);
    f.ambientSky = Vec4(toLinear(colors.ambientSky), 0);
    f.ambientGround = Vec4(toLinear(colors.ambientGround), 0);
    f.skyZenith = Vec4(toLinear(colors.zenith), 0);
    f.skyHorizon = Vec4(toLinear(colors.horizon), 0);
    f.fogColor = Vec4(toLinear(colors.horizon), sky && !sky->fog ? 0.0f : (sky ? sky->fogDensity : Sky().fogDensity));
    f.sunDisc = Vec4(toLinear(colors.sun), toSun.y > -0.1f ? 1.0f : 0.0f);
    bool shadows = drawShadows && sun && sun->shadows != LightShadows::None && sun->shadowStrength > 0 && toSun.y > 0;
    float texel = sun ? 2.0f * sun->shadowDistance * 0.5f / shadowMapSize : 0.0f;
    f.shadowParams = Vec4(shadows ? std::clamp(sun->shadowStrength, 0.0f, 1.0f) : 0.0f,
                          sun && sun->shadows == LightShadows::Soft ? 1.0f : 0.0f, 1.0f / shadowMapSize, texel * 1.5f);
    f.viewport = Vec4(static_cast<float>(width), static_cast<float>(height), 1.0f / static_cast<float>(width),
                      1.0f / static_cast<float>(height));
    if (shadows) shadowPass(scene, *sun, camera);
    glNamedBufferSubData(frameBuffer.id, 0, sizeof(detail::FrameUniforms), &frame);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, frameBuffer.id);
}

void Renderer::Impl::shadowPass(const Scene& scene, const Light& sun, const Camera& camera)
{
    gpu::detail::Program* program = shadowShader->tryVariant(0);
    if (!program) return;
    // A box around the part of the view within shadowDistance, seen from the sun.
    float radius = sun.shadowDistance * 0.5f;
    const Transform& view = camera.transform();
    Vec3 centre = view.position() + view.forward() * radius;
    Vec3 direction = glm::normalize(sun.direction());
    Vec3 up = std::abs(direction.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 lightView = glm::lookAtLH(Vec3(0), direction, up);
    // Snap the centre to whole shadow-map texels so shadow edges do not crawl as the camera moves.
    float texel = 2 * radius / shadowMapSize;
    Vec3 lightCentre = Vec3(lightView * Vec4(centre, 1));
    lightCentre.x = std::floor(lightCentre.x / texel) * texel;
    lightCentre.y = std::floor(lightCentre.y / texel) * texel;
    const float behind = 150;
    Mat4 projection = glm::orthoLH_NO(lightCentre.x - radius, lightCentre.x + radius, lightCentre.y - radius, lightCentre.y + radius,
                                      lightCentre.z - radius - behind, lightCentre.z + radius);
    lightViewProjection = projection * lightView;
    const Mat4 toTexture = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    frame.shadowMatrix = toTexture * lightViewProjection;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer.id);
    glViewport(0, 0, shadowMapSize, shadowMapSize);
    state.setDepthWrite(true);
    glClear(GL_DEPTH_BUFFER_BIT);
    state.setBlend(BlendMode::Opaque);
    // Both faces cast: planes and quads shade the ground under them from either side.
    state.setCull(false);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    state.useProgram(program->id());
    glProgramUniformMatrix4fv(program->id(), program->location(lightViewProjectionId), 1, GL_FALSE, &lightViewProjection[0][0]);
    GLint objectLocation = program->location(objectToWorld);
    // What lies outside the shadow map's box can neither cast into it nor be clipped into it.
    Frustum sunView = Frustum::fromViewProjection(lightViewProjection);
    for (Behaviour* b : scene.behaviours()) {
        auto* renderer = dynamic_cast<const MeshRenderer*>(b);
        if (!renderer || !renderer->castShadows || !renderer->isActiveAndEnabled() || renderer->gameObject().isDestroyed()) continue;
        if (!renderer->mesh || renderer->mesh->vertexCount() == 0 || renderer->drawnInBatch()) continue;
        if (!sunView.intersects(renderer->worldBounds())) continue;
        int passes = std::max(renderer->materials.count(), 1);
        const Mesh& mesh = *renderer->mesh;
        Mat4 model = renderer->transform().localToWorld();
        bool modelSet = false;
        // Each sub-mesh drawn by an opaque material casts once.
        int lastCast = -1;
        for (int pass = 0; pass < passes; ++pass) {
            const Material* m = renderer->materials.empty() ? defaultMaterial.get() : renderer->materials[static_cast<std::size_t>(pass)].get();
            int subMesh = std::min(pass, mesh.subMeshCount() - 1);
            if (!m || m->transparent() || subMesh == lastCast) continue;
            lastCast = subMesh;
            castShadow(mesh, subMesh, model, program->id(), objectLocation, modelSet);
        }
    }
    for (const detail::StaticBatch& batch : batches.batches()) {
        if (!batch.live || !batch.castShadows || !sunView.intersects(batch.worldBounds)) continue;
        bool modelSet = false;
        castShadow(*batch.mesh, 0, batch.model, program->id(), objectLocation, modelSet);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::Impl::castShadow(const Mesh& mesh, int subMesh, const Mat4& model, GLuint program, GLint objectLocation, bool& modelSet)
{
    const detail::MeshGpu& gpuMesh = mesh.gpu();
    const auto& range = gpuMesh.subMeshes[static_cast<std::size_t>(subMesh)];
    if (range.count == 0) return;
    if (!modelSet) glProgramUniformMatrix4fv(program, objectLocation, 1, GL_FALSE, &model[0][0]);
    modelSet = true;
    state.bindVertexArray(gpuMesh.vertexArray.id);
    state.drawElements(range.count, gpuMesh.indexType, range.byteOffset, true);
}

void Renderer::Impl::bindMaterial(gpu::detail::Program& program, const Material& material)
{
    state.useProgram(program.id());
    if (!state.switchMaterial(&material)) return;
    program.applyUniforms(&material.values());
    for (const auto& sampler : program.samplers()) {
        const gpu::ShaderValue* v = gpu::detail::Program::lookup(&material.values(), sampler.id);
        const gpu::Texture* texture = v && v->kind == gpu::ValueKind::Texture && v->texture ? v->texture.get() : white.get();
        state.bindTexture(sampler.unit, texture->glName());
    }
    state.setBlend(material.blend);
    state.setCull(!material.doubleSided);
    state.setDepthWrite(!material.transparent());
}

void Renderer::Impl::setObject(gpu::detail::Program& program, const Mat4& model, bool receiveShadows)
{
    glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    GLuint p = program.id();
    glProgramUniformMatrix4fv(p, program.location(objectToWorld), 1, GL_FALSE, &model[0][0]);
    glProgramUniformMatrix3fv(p, program.location(normalToWorld), 1, GL_FALSE, &normal[0][0]);
    glProgramUniform1f(p, program.location(receiveShadowsId), receiveShadows ? 1.0f : 0.0f);
}

void Renderer::Impl::drawItem(const DrawItem& item)
{
    const detail::MeshGpu& gpuMesh = item.mesh->gpu();
    const auto& range = gpuMesh.subMeshes[static_cast<std::size_t>(item.subMesh)];
    if (range.count == 0) return;
    bindMaterial(*item.program, *item.material);
    setObject(*item.program, item.model, item.receiveShadows);
    state.bindVertexArray(gpuMesh.vertexArray.id);
    state.drawElements(range.count, gpuMesh.indexType, range.byteOffset, false);
}

void Renderer::Impl::drawSky()
{
    gpu::detail::Program* program = skyShader->tryVariant(0);
    if (!program) return;
    state.useProgram(program->id());
    state.switchMaterial(nullptr);
    program->applyUniforms(nullptr);
    state.setBlend(BlendMode::Opaque);
    state.setCull(false);
    state.setDepthWrite(false);
    state.bindVertexArray(emptyVertexArray.id);
    state.drawArrays(0, 3);
}

void Renderer::Impl::drawDynamic(const Camera& camera)
{
    if (lines.empty() && emitters.empty()) return;
    dynamic.clear();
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
    GLuint vertexArray = dynamic.upload();

    auto draw = [&](const Material& material, int first, int count) {
        if (count == 0) return;
        gpu::detail::Program* program = material.shader()->tryVariant(0);
        if (!program) return;
        bindMaterial(*program, material);
        state.bindVertexArray(vertexArray);
        state.drawArrays(first, count);
    };
    draw(lineMaterial, lineFirst, lineCount);
    draw(particleMaterial, particleFirst, particleCount);
}

void Renderer::render(const Scene& scene, RenderTarget& target)
{
    Impl& r = *impl_;
    stats_ = RenderStats{};
    r.state.reset();
    currentStats = &stats_;
    // Every material shader samples this renderer's shadow map (another renderer may have set its own).
    const gpu::ShaderValue* shadow = gpu::globalValues().find(r.shadowMapId);
    if (!shadow || shadow->texture != r.shadowMap) gpu::globalValues().setTexture(r.shadowMapId, r.shadowMap);
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_SCISSOR_TEST);

    Camera* camera = Camera::forScene(scene);
    if (!camera) {
        target.bindForDrawing();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        target.resolve();
        return;
    }
    camera->setAspect(static_cast<float>(target.width()) / static_cast<float>(target.height()));
    Vec3 eye = camera->transform().position();
    r.batches.update(scene);
    r.collect(scene, eye, Frustum::fromViewProjection(camera->projectionMatrix() * camera->viewMatrix()));
    r.setUpFrame(scene, *camera, target.drawWidth(), target.drawHeight());

    target.bindForDrawing();
    r.state.setDepthWrite(true);
    Vec3 clear = glm::pow(Vec3(r.frame.skyHorizon), Vec3(1 / 2.2f));
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    for (const DrawItem& item : r.opaque) r.drawItem(item);
    r.drawSky();
    for (const DrawItem& item : r.transparent) r.drawItem(item);
    r.drawDynamic(*camera);

    OverlayContext context{*camera, target.width(), target.height()};
    auto drawOverlays = [&](OverlayPass pass) {
        bool any = false;
        for (auto& o : r.overlays)
            if (o.pass == pass) any = true, o.draw(context);
        if (any) r.state.reset();
    };
    drawOverlays(OverlayPass::Scene);
    r.state.setDepthWrite(true);
    target.resolve();
    target.bindResolvedForDrawing();
    drawOverlays(OverlayPass::Screen);
    r.state.setDepthWrite(true);
#ifndef NDEBUG
    gpu::checkGlErrors("the frame's drawing");
#endif
}

}
