// Materials: properties, keywords and the asset loader.
#include "engine/render/material.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/gpu/property_id.h"
#include "engine/scene/field_types.h"

namespace pel {
namespace {

// Stores shader properties by property id and keywords as a list of names, and builds materials
// from JSON. A static initialiser registers Material::load with the asset library, so no explicit
// setup call is needed. The loader checks the header, loads the shader, refuses unknown keys and
// then fills the material through the same setters that other code uses. The keyword mask is
// worked out on demand: a change of shader or keywords marks it stale, and keywordMask() rebuilds
// it.
[[maybe_unused]] const bool loaderRegistered = [] {
    AssetLibrary::registerLoader<Material>(&Material::load);
    return true;
}();

// where is the message prefix that names the material. A value that is not a string equals none of
// the names, so it ends in the same error.
BlendMode readBlend(const nlohmann::json& value, const std::string& where)
{
    if (value == "opaque") return BlendMode::Opaque;
    if (value == "alpha") return BlendMode::Alpha;
    if (value == "additive") return BlendMode::Additive;
    throw AssetError(where + "blend: expected \"opaque\", \"alpha\" or \"additive\", found " + value.dump());
}

}

Material::Material(Asset<Shader> shader, std::string name) : name_(std::move(name)), shader_(std::move(shader)) {}

void Material::setShader(Asset<Shader> shader)
{
    shader_ = std::move(shader);
    // The mask comes from the shader's own keywordMask, so one worked out for the previous shader
    // cannot be kept.
    maskValid_ = false;
}

void Material::setColor(std::string_view property, const Color& color) { values_.setVector(gpu::propertyId(property), color.vec()); }

Color Material::getColor(std::string_view property) const
{
    // Colours are stored as vectors, so a value written with setVector can be read here, and
    // getVector can read a colour.
    const gpu::ShaderValue* v = values_.find(gpu::propertyId(property));
    if (!v) return Color{};
    return Color{v->vector.x, v->vector.y, v->vector.z, v->vector.w};
}

void Material::setFloat(std::string_view property, float value) { values_.setFloat(gpu::propertyId(property), value); }

float Material::getFloat(std::string_view property) const
{
    const gpu::ShaderValue* v = values_.find(gpu::propertyId(property));
    // An unset property reads as 0; hasProperty tells it apart from a stored 0.
    return v ? v->number : 0.0f;
}

void Material::setInt(std::string_view property, int value) { values_.setInt(gpu::propertyId(property), value); }

int Material::getInt(std::string_view property) const
{
    const gpu::ShaderValue* v = values_.find(gpu::propertyId(property));
    return v ? v->integer : 0;
}

void Material::setVector(std::string_view property, const Vec4& value) { values_.setVector(gpu::propertyId(property), value); }

Vec4 Material::getVector(std::string_view property) const
{
    const gpu::ShaderValue* v = values_.find(gpu::propertyId(property));
    return v ? v->vector : Vec4(0);
}

void Material::setTexture(std::string_view property, std::shared_ptr<gpu::Texture> texture)
{
    values_.setTexture(gpu::propertyId(property), std::move(texture));
}

std::shared_ptr<gpu::Texture> Material::getTexture(std::string_view property) const
{
    const gpu::ShaderValue* v = values_.find(gpu::propertyId(property));
    return v ? v->texture : nullptr;
}

bool Material::hasProperty(std::string_view property) const { return values_.find(gpu::propertyId(property)) != nullptr; }

void Material::enableKeyword(std::string_view keyword)
{
    // Keeps the list free of duplicates, which is why disableKeyword needs to erase just one
    // entry.
    if (isKeywordEnabled(keyword)) return;
    keywords_.emplace_back(keyword);
    maskValid_ = false;
}

void Material::disableKeyword(std::string_view keyword)
{
    auto it = std::find(keywords_.begin(), keywords_.end(), keyword);
    // Nothing was removed, so the cached mask still holds.
    if (it == keywords_.end()) return;
    keywords_.erase(it);
    maskValid_ = false;
}

bool Material::isKeywordEnabled(std::string_view keyword) const
{
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

void Material::copyPropertiesFrom(const Material& other)
{
    values_.copyFrom(other.values_);
    keywords_ = other.keywords_;
    // The shader stays but the keywords may differ, so the mask has to be worked out again.
    maskValid_ = false;
}

std::uint64_t Material::keywordMask() const
{
    if (!maskValid_) {
        // The cache members are mutable so that this const method can fill them. Without a shader
        // the mask is 0, and that is cached too until setShader marks it stale.
        mask_ = shader_ ? shader_->keywordMask(keywords_) : 0;
        maskValid_ = true;
    }
    return mask_;
}

std::shared_ptr<Material> Material::load(const std::string& name, const std::string& path)
{
    std::string where = "material '" + name + "': ";
    std::ifstream in(path);
    if (!in) throw AssetError("no material '" + name + "' (no file " + path + ")");
    nlohmann::json data;
    try {
        data = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw AssetError(where + "not valid JSON: " + e.what());
    }
    // is_object() is tested first because value() throws on JSON that is not an object.
    if (!data.is_object() || data.value("type", "") != "Material") throw AssetError(where + "expected \"type\": \"Material\"");
    if (!data.contains("shader") || !data["shader"].is_string()) throw AssetError(where + "expected \"shader\": \"name\"");
    std::string shaderName = data["shader"].get<std::string>();
    Asset<Shader> shader;
    // Caught and thrown again so that the message names the material that asked for the shader,
    // not just the shader.
    try {
        shader = AssetLibrary::load<Shader>(Shader::assetName(shaderName));
    } catch (const AssetError& e) {
        throw AssetError(where + "shader '" + shaderName + "': " + e.what());
    }
    auto material = std::make_shared<Material>(shader, name);

    // Returns the section under key, or null when it is absent, so that optional sections are
    // skipped. The pointer leads into data and is good only while data lives and is not altered.
    auto table = [&](const char* key) -> const nlohmann::json* {
        if (!data.contains(key)) return nullptr;
        if (!data[key].is_object()) throw AssetError(where + key + ": expected {\"_Name\": value, ...}");
        return &data[key];
    };
    for (auto it = data.begin(); it != data.end(); ++it) {
        const std::string& key = it.key();
        // Checked before any section is applied, so that a misspelling such as "color" for
        // "colors" stops the load instead of leaving the property unset.
        static const char* known[] = {"type", "shader", "blend", "doubleSided", "renderQueue", "colors", "floats", "vectors", "textures", "keywords"};
        if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return key == k; }) == std::end(known))
            throw AssetError(where + "unknown key \"" + key + "\"");
    }
    // JSON library exceptions raised while the sections are read leave as AssetError through the
    // catch at the end, with the material's name in front.
    try {
        if (data.contains("blend")) material->blend = readBlend(data["blend"], where);
        if (data.contains("doubleSided")) {
            if (!data["doubleSided"].is_boolean()) throw AssetError(where + "doubleSided: expected true or false");
            material->doubleSided = data["doubleSided"].get<bool>();
        }
        if (data.contains("renderQueue")) {
            // A number written with a fraction part is parsed as floating point, so 1.0 is refused
            // as well as 1.5.
            if (!data["renderQueue"].is_number_integer()) throw AssetError(where + "renderQueue: expected a whole number");
            material->renderQueue = data["renderQueue"].get<int>();
        }
        if (const auto* colors = table("colors"))
            for (auto it = colors->begin(); it != colors->end(); ++it) {
                try {
                    // A FieldError tells what is wrong with the value but not where; the catch
                    // adds the section and property, as in "colors._Color: ".
                    material->setColor(it.key(), detail::readColor(it.value()));
                } catch (const FieldError& e) {
                    throw AssetError(where + "colors." + it.key() + ": " + e.what());
                }
            }
        if (const auto* floats = table("floats"))
            for (auto it = floats->begin(); it != floats->end(); ++it) {
                if (!it.value().is_number()) throw AssetError(where + "floats." + it.key() + ": expected a number");
                material->setFloat(it.key(), it.value().get<float>());
            }
        if (const auto* vectors = table("vectors"))
            for (auto it = vectors->begin(); it != vectors->end(); ++it) {
                // Components left out stay 0, so [2, 3] becomes (2, 3, 0, 0).
                Vec4 v(0);
                try {
                    // Thrown as FieldError so that a wrong length takes the same path as a bad
                    // component from readFloat and gets the property's name added.
                    if (!it.value().is_array() || it.value().empty() || it.value().size() > 4)
                        throw FieldError("expected [x, y(, z, w)]");
                    for (std::size_t i = 0; i < it.value().size(); ++i) v[static_cast<int>(i)] = detail::readFloat(it.value()[i]);
                } catch (const FieldError& e) {
                    throw AssetError(where + "vectors." + it.key() + ": " + e.what());
                }
                material->setVector(it.key(), v);
            }
        if (const auto* textures = table("textures"))
            for (auto it = textures->begin(); it != textures->end(); ++it) {
                if (!it.value().is_string()) throw AssetError(where + "textures." + it.key() + ": expected a texture name");
                try {
                    // The property holds a shared pointer, so the material shares ownership of the
                    // texture.
                    material->setTexture(it.key(), AssetLibrary::load<gpu::Texture>(it.value().get<std::string>()).shared());
                } catch (const AssetError& e) {
                    throw AssetError(where + "textures." + it.key() + ": " + e.what());
                }
            }
        if (data.contains("keywords")) {
            const auto& keywords = data["keywords"];
            if (!keywords.is_array()) throw AssetError(where + "keywords: expected a list of names");
            for (const auto& k : keywords) {
                if (!k.is_string()) throw AssetError(where + "keywords: expected a list of names");
                // A name listed twice is kept once, since enableKeyword ignores repeats.
                material->enableKeyword(k.get<std::string>());
            }
        }
    } catch (const nlohmann::json::exception& e) {
        throw AssetError(where + e.what());
    }
    return material;
}

}
