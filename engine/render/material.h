// Material: a shader with named properties (colours, floats, vectors, textures) and keywords that
// select the shader's variant, plus how it blends. Loaded from assets/materials/<name>.json:
//
//   {"type": "Material", "shader": "lit", "blend": "opaque" | "alpha" | "additive", "doubleSided": false, "renderQueue": 0,
//    "colors": {"_Color": [1, 1, 1, 1], "_EmissionColor": [0, 0, 0]}, "floats": {"_Glossiness": 0.5},
//    "vectors": {"_Tiling": [1, 1, 0, 0]}, "textures": {"_MainTex": "textures/deck.png"},
//    "keywords": ["_EMISSION"]}
//
// The main colour is "_Color". Copies are independent (same shader, own properties); a renderer's
// material() makes such a copy for that renderer on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/gpu/shader_values.h"
#include "engine/gpu/texture.h"
#include "engine/render/shader.h"
#include "engine/scene/asset.h"

namespace pel {

enum class BlendMode { Opaque, Alpha, Additive };

class Material {
public:
    explicit Material(Asset<Shader> shader, std::string name = {});
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    // The asset loader: throws AssetError naming the material (and the shader or texture at fault).
    static std::shared_ptr<Material> load(const std::string& name, const std::string& path);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const Asset<Shader>& shader() const { return shader_; }
    void setShader(Asset<Shader> shader);

    void setColor(std::string_view property, const Color& color);
    // White when never set.
    Color getColor(std::string_view property) const;
    void setColor(const Color& color) { setColor("_Color", color); }
    Color color() const { return getColor("_Color"); }
    void setFloat(std::string_view property, float value);
    float getFloat(std::string_view property) const;
    void setInt(std::string_view property, int value);
    int getInt(std::string_view property) const;
    void setVector(std::string_view property, const Vec4& value);
    Vec4 getVector(std::string_view property) const;
    void setTexture(std::string_view property, std::shared_ptr<gpu::Texture> texture);
    std::shared_ptr<gpu::Texture> getTexture(std::string_view property) const;
    bool hasProperty(std::string_view property) const;

    void enableKeyword(std::string_view keyword);
    void disableKeyword(std::string_view keyword);
    bool isKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& keywords() const { return keywords_; }

    // Takes every property and keyword of other (this material's shader stays).
    void copyPropertiesFrom(const Material& other);

    BlendMode blend = BlendMode::Opaque;
    bool doubleSided = false;
    // Opaque materials draw in ascending queue. A costly surface that much of the scene may hide
    // (the sea behind a room's walls) takes a later one, so the depth test rejects its hidden
    // pixels before they are shaded.
    int renderQueue = 0;
    bool transparent() const { return blend != BlendMode::Opaque; }

    // For the renderer.
    const gpu::ShaderValues& values() const { return values_; }
    std::uint64_t keywordMask() const;

private:
    std::string name_;
    Asset<Shader> shader_;
    gpu::ShaderValues values_;
    std::vector<std::string> keywords_;
    mutable std::uint64_t mask_ = 0;
    mutable bool maskValid_ = false;
};

}
