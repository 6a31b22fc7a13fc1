// Shader value tables and the global one.
#include "engine/gpu/shader_values.h"

#include <algorithm>
#include <string_view>

#include "engine/gpu/property_id.h"

namespace pel::gpu {
namespace {

// One counter for every table, so stamps of different tables never coincide.
std::uint64_t nextStamp()
{
    // Incremented before it is returned, so the first stamp is 1 and 0 is never handed out.
    static std::uint64_t counter = 0;
    return ++counter;
}

}

ShaderValues::ShaderValues() : stamp_(nextStamp()) {}

// Textures and buffers are shared with the original through their pointers, not duplicated.
ShaderValues::ShaderValues(const ShaderValues& other) : values_(other.values_), stamp_(nextStamp()) {}

ShaderValues& ShaderValues::operator=(const ShaderValues& other)
{
    values_ = other.values_;
    stamp_ = nextStamp();
    return *this;
}

ShaderValue& ShaderValues::slot(int id, ValueKind kind)
{
    // The setters all write through here, so each set takes a new stamp even if the value is
    // unchanged. An existing entry keeps its fields of other kinds, so readers must go by kind.
    // The reference holds only until the next entry is added or removed.
    stamp_ = nextStamp();
    for (ShaderValue& v : values_)
        if (v.id == id) {
            v.kind = kind;
            return v;
        }
    ShaderValue& v = values_.emplace_back();
    v.id = id;
    v.kind = kind;
    return v;
}

void ShaderValues::setFloat(int id, float value)
{
    ShaderValue& v = slot(id, ValueKind::Number);
    v.number = value;
    // Truncates toward zero: 2.7 is stored as 2 and -2.7 as -2.
    v.integer = static_cast<int>(value);
}

void ShaderValues::setInt(int id, int value)
{
    ShaderValue& v = slot(id, ValueKind::Number);
    // A float holds integers exactly only up to 16777216, so 16777217 is rounded here while the
    // integer field stays exact.
    v.number = static_cast<float>(value);
    v.integer = value;
}

void ShaderValues::setVector(int id, const Vec4& value) { slot(id, ValueKind::Vector).vector = value; }

void ShaderValues::setMatrix(int id, const Mat4& value) { slot(id, ValueKind::Matrix).matrix = value; }

void ShaderValues::setTexture(int id, std::shared_ptr<Texture> texture, int mipLevel)
{
    ShaderValue& v = slot(id, ValueKind::Texture);
    v.texture = std::move(texture);
    v.mipLevel = mipLevel;
}

void ShaderValues::setBuffer(int id, std::shared_ptr<ComputeBuffer> buffer)
{
    slot(id, ValueKind::Buffer).buffer = std::move(buffer);
}

void ShaderValues::remove(int id)
{
    auto it = std::find_if(values_.begin(), values_.end(), [id](const ShaderValue& v) { return v.id == id; });
    // Removing an absent id keeps the stamp, so it causes no new upload.
    if (it == values_.end()) return;
    values_.erase(it);
    stamp_ = nextStamp();
}

void ShaderValues::clear()
{
    values_.clear();
    stamp_ = nextStamp();
}

const ShaderValue* ShaderValues::find(int id) const
{
    // The pointer goes into the vector and may dangle after a write that adds or removes an entry.
    for (const ShaderValue& v : values_)
        if (v.id == id) return &v;
    return nullptr;
}

void ShaderValues::copyFrom(const ShaderValues& other)
{
    for (const ShaderValue& v : other.values_) {
        ShaderValue& mine = slot(v.id, v.kind);
        // Replaces the whole entry, including fields of other kinds; slot() has already found or
        // added it and renewed the stamp. An empty other changes nothing, not even the stamp.
        mine = v;
    }
}

ShaderValues& globalValues()
{
    static ShaderValues values;
    return values;
}

void setGlobalFloat(std::string_view name, float value) { globalValues().setFloat(propertyId(name), value); }
void setGlobalInt(std::string_view name, int value) { globalValues().setInt(propertyId(name), value); }
void setGlobalVector(std::string_view name, const Vec4& value) { globalValues().setVector(propertyId(name), value); }
void setGlobalMatrix(std::string_view name, const Mat4& value) { globalValues().setMatrix(propertyId(name), value); }
void setGlobalTexture(std::string_view name, std::shared_ptr<Texture> texture)
{
    globalValues().setTexture(propertyId(name), std::move(texture));
}

float getGlobalFloat(std::string_view name)
{
    // Asking for an unknown name still registers its id, but adds no value to the table.
    const ShaderValue* v = globalValues().find(propertyId(name));
    return v ? v->number : 0.0f;
}

}
