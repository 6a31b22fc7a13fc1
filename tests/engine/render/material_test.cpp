// Materials: files with their properties and keywords, bad files, keywords selecting the shader's
// variant, copies, and loading without a GL context.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/gpu/context.h"
#include "engine/gpu/headless_context.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sky.h"
#include "engine/scene/asset.h"
#include "render_test.h"

namespace pel {
namespace {

// A throwaway assets folder with its own material files (shaders and includes come from the real one).
class MaterialFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before the root is replaced, because the library's root is shared by the whole
        // process and TearDown has to put it back for the tests that follow.
        realRoot = AssetLibrary::root();
        // One folder per process: ctest runs the cases side by side.
        root = std::filesystem::temp_directory_path() / ("pelagora_material_test_" + std::to_string(::getpid()));
        // Process ids are used again, so a folder may be left over from a run that broke off.
        // Creating the link below would throw if it already existed.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "materials");
        std::filesystem::create_directories(root / "textures");
        // A link instead of a copy, so the material files here are tried against the real shaders.
        // It is made from the saved root, which still points at the real folder.
        std::filesystem::create_symlink(std::filesystem::path(realRoot) / "shaders", root / "shaders");
        AssetLibrary::setRoot(root.string());
    }
    void TearDown() override
    {
        AssetLibrary::setRoot(realRoot);
        // Removing the tree deletes the link itself and does not follow it, so the real shaders
        // stay.
        std::filesystem::remove_all(root);
    }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be loaded at once. It does not create folders, which is why SetUp makes them. A failed
    // open is silent and shows up only when the load fails.
    void write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }

    std::string realRoot;
    std::filesystem::path root;
};

TEST_F(MaterialFiles, LoadsShaderPropertiesKeywordsAndBlend)
{
    write("materials/crate.json", R"({"type": "Material", "shader": "lit", "blend": "alpha", "doubleSided": true, "renderQueue": 2,
        "colors": {"_Color": [0.1, 0.2, 0.3, 0.5], "_EmissionColor": "#ff8000"},
        "floats": {"_Glossiness": 0.75}, "vectors": {"_MainTex_ST": [2, 2]},
        "keywords": ["_EMISSION", "NOT_DECLARED"]})");
    Asset<Material> m = AssetLibrary::load<Material>("materials/crate.json");
    // The file says just "lit"; loading expands that to the path of the shader asset.
    EXPECT_EQ(m->shader()->name(), "shaders/lit.glsl");
    EXPECT_EQ(m->color(), (Color{0.1f, 0.2f, 0.3f, 0.5f}));
    // The hex green 80 is 128, so it reads as 128 / 255 = 0.502: the value is scaled only and not
    // converted to another colour space.
    EXPECT_NEAR(m->getColor("_EmissionColor").g, 128 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m->getFloat("_Glossiness"), 0.75f);
    // The file gives two components, and the missing ones are filled with zeros.
    EXPECT_EQ(m->getVector("_MainTex_ST"), Vec4(2, 2, 0, 0));
    EXPECT_EQ(m->blend, BlendMode::Alpha);
    EXPECT_TRUE(m->doubleSided);
    EXPECT_EQ(m->renderQueue, 2);
    EXPECT_TRUE(m->isKeywordEnabled("_EMISSION"));
    EXPECT_TRUE(m->isKeywordEnabled("NOT_DECLARED")) << "kept on the material";
    // _EMISSION is the shader's first declared keyword and takes bit 0, so the mask is 1. The
    // undeclared one adds no bit.
    EXPECT_EQ(m->keywordMask(), 1u) << "only declared keywords select the variant";
    m->disableKeyword("_EMISSION");
    EXPECT_EQ(m->keywordMask(), 0u);
}

TEST_F(MaterialFiles, BadFilesFailAtLoadWithTheirName)
{
    write("materials/no_texture.json", R"({"type": "Material", "shader": "lit", "textures": {"_MainTex": "textures/missing.png"}})");
    write("materials/no_shader.json", R"({"type": "Material", "shader": "wobbly"})");
    write("materials/typo.json", R"({"type": "Material", "shader": "lit", "colours": {}})");
    write("materials/bad_colour.json", R"({"type": "Material", "shader": "lit", "colors": {"_Color": "red"}})");
    write("materials/bad_blend.json", R"({"type": "Material", "shader": "lit", "blend": "screen"})");
    write("materials/bad_queue.json", R"({"type": "Material", "shader": "lit", "renderQueue": 1.5})");
    // This file exists but holds no image. The load has to report it as no texture, not hand out
    // an empty one.
    write("textures/broken.png", "not an image");
    write("materials/broken_texture.json", R"({"type": "Material", "shader": "lit", "textures": {"_MainTex": "textures/broken.png"}})");
    struct Case {
        const char* name;
        // Each part must occur somewhere in the message, so the wording around them may change as
        // long as the names needed to find the mistake stay.
        std::vector<const char*> parts;
    };
    const Case cases[] = {
        {"materials/missing.json", {"no material 'materials/missing.json'"}},
        {"materials/no_texture.json", {"material 'materials/no_texture.json'", "_MainTex", "textures/missing.png"}},
        {"materials/no_shader.json", {"material 'materials/no_shader.json'", "shader 'wobbly'", "shaders/wobbly.glsl"}},
        {"materials/typo.json", {"unknown key \"colours\""}},
        {"materials/bad_colour.json", {"colors._Color"}},
        {"materials/bad_blend.json", {"blend"}},
        {"materials/bad_queue.json", {"material 'materials/bad_queue.json'", "renderQueue"}},
        {"materials/broken_texture.json", {"no texture 'textures/broken.png'"}},
    };
    for (const Case& c : cases) {
        try {
            AssetLibrary::load<Material>(c.name);
            // Reached only when the load did not throw. The error has to come from the load
            // itself, not from the material's first use, and an exception of another type is not
            // caught here and fails the test.
            ADD_FAILURE() << c.name << " loaded";
        } catch (const AssetError& e) {
            for (const char* part : c.parts) EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
    }
}

TEST(Material, LoadingNeedsNoGlContext)
{
    // Material, shader and texture assets only read their files; GL objects come at the first draw.
    std::uint32_t before = gpu::currentContextId();
    // Makes the process look as if it had no GL context for the loads below.
    gpu::detail::setCurrentContext(0);
    // Without this an asset cached by an earlier test could be handed back, and its loading would
    // not be tried at all.
    AssetLibrary::clearCache();
    EXPECT_NO_THROW(AssetLibrary::load<Material>("materials/fixtures/glow.json"));
    EXPECT_NO_THROW(AssetLibrary::load<Mesh>("primitives/capsule"));
    // The checks above are EXPECTs, which do not leave the test when they fail, so the context is
    // put back for later tests even then.
    gpu::detail::setCurrentContext(before);
}

TEST(Material, CopiesAreIndependent)
{
    Material original(AssetLibrary::load<Shader>("shaders/lit.glsl"), "deck");
    original.setColor(Color{1, 0, 0, 1});
    original.enableKeyword("_EMISSION");
    Material copy = original;
    // Both the colour and the keyword are changed on the copy, as either could be shared by
    // mistake through a shallow copy.
    copy.setColor(Color{0.1f, 0.1f, 0.1f, 1});
    copy.disableKeyword("_EMISSION");
    EXPECT_EQ(original.color(), (Color{1, 0, 0, 1}));
    EXPECT_TRUE(original.isKeywordEnabled("_EMISSION"));
    // Copying the properties brings the keywords along, so the copy also goes back to the
    // original's shader variant.
    copy.copyPropertiesFrom(original);
    EXPECT_EQ(copy.color(), (Color{1, 0, 0, 1}));
    EXPECT_TRUE(copy.isKeywordEnabled("_EMISSION"));
    // A material without a shader must still answer for its colour.
    EXPECT_EQ(Material(Asset<Shader>{}).color(), (Color{1, 1, 1, 1})) << "an unset main colour reads white";
}

TEST(MeshRenderer, MaterialIsCopiedOncePerRendererAndNotSharedByInstances)
{
    Scene scene("materials");
    auto shared = std::make_shared<Material>(AssetLibrary::load<Shader>("shaders/lit.glsl"), "platform");
    auto& renderer = scene.createObject("Platform").addComponent<MeshRenderer>();
    renderer.setSharedMaterial(shared);
    // The first call replaces the shared material with a copy of the renderer's own, so a change
    // made through it does not reach other users of the shared one. Later calls return that same
    // copy.
    Material& own = renderer.material();
    EXPECT_NE(&own, shared.get());
    EXPECT_EQ(&renderer.material(), &own) << "copied once";
    own.disableKeyword("_EMISSION");
    // The renderer has a single material, in slot 0, so slot 1 has to throw rather than grow the
    // list.
    EXPECT_THROW(renderer.material(1), IndexOutOfRange);
}

class KeywordVariantTest : public test::RenderTest {};

TEST_F(KeywordVariantTest, KeywordSelectsTheVariant)
{
    addCamera();
    // No sun: the lit material shows only its ambient light and, with "_EMISSION", its emission.
    auto glow = material("lit", Color{0, 0, 0, 1});
    // The emission colour is set before the keyword is on. The first picture must therefore stay
    // dark: the property alone has no effect without the variant that reads it.
    glow->setColor("_EmissionColor", Color{0, 1, 0, 1});
    addMesh("Panel", "quad", Vec3(0), {glow}, Vec3(4));
    // Fog is turned off so that it cannot tint the panel and blur the difference between the
    // pictures.
    scene->createObject("Sky").addComponent<Sky>().fog = false;
    render();
    test::Rgb off = centre();
    glow->enableKeyword("_EMISSION");
    render();
    test::Rgb on = centre();
    // Turning the keyword off again must bring back exactly the first green value, which shows
    // that the variant is chosen anew for each picture.
    glow->disableKeyword("_EMISSION");
    render();
    test::Rgb offAgain = centre();
    EXPECT_LT(off.g, 30) << off;
    EXPECT_GT(on.g, 240) << on;
    EXPECT_EQ(offAgain.g, off.g);
    Shader& lit = *glow->shader();
    // The order of this list fixes the mask bits: _EMISSION is bit 0, so variant 1 is the one with
    // only that keyword, as its name below confirms.
    EXPECT_EQ(lit.keywords(), (std::vector<std::string>{"_EMISSION", "PEL_SHADOWS_OFF"}));
    EXPECT_EQ(lit.variantName(1), "[_EMISSION]");
    EXPECT_NE(&lit.variant(0), &lit.variant(1)) << "two programs";
}

}
}
