// ShaderValues: named values for shaders (numbers, vectors, matrices, textures, buffers) keyed by
// property id. A compute shader keeps one for its shader-wide values, a material one for its
// properties, and one global table is visible to every shader. Each change takes a new stamp, so
// a program re-uploads its uniforms only after something it reads has changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace pel::gpu {

class Texture;
class ComputeBuffer;

enum class ValueKind : std::uint8_t { Number, Vector, Matrix, Texture, Buffer };

struct ShaderValue {
    int id = -1;
    ValueKind kind = ValueKind::Number;
    // Numbers keep both forms so int uniforms get the exact integer and float ones the exact float.
    float number = 0;
    int integer = 0;
    Vec4 vector{0};
    Mat4 matrix{1};
    std::shared_ptr<Texture> texture;
    int mipLevel = 0;
    std::shared_ptr<ComputeBuffer> buffer;
};

class ShaderValues {
public:
    ShaderValues();
    // A copy holds the same values under a stamp of its own.
    ShaderValues(const ShaderValues& other);
    ShaderValues& operator=(const ShaderValues& other);

    void setFloat(int id, float value);
    void setInt(int id, int value);
    void setVector(int id, const Vec4& value);
    void setMatrix(int id, const Mat4& value);
    void setTexture(int id, std::shared_ptr<Texture> texture, int mipLevel = 0);
    void setBuffer(int id, std::shared_ptr<ComputeBuffer> buffer);
    void remove(int id);
    void clear();

    const ShaderValue* find(int id) const;
    const std::vector<ShaderValue>& all() const { return values_; }
    // Changes with every write.
    std::uint64_t stamp() const { return stamp_; }
    // Copies every value of other (others stay).
    void copyFrom(const ShaderValues& other);

private:
    ShaderValue& slot(int id, ValueKind kind);
    std::vector<ShaderValue> values_;
    std::uint64_t stamp_ = 0;
};

// The global values, visible to every compute and material shader that declares the name; a
// shader's or material's own value of the same name wins.
ShaderValues& globalValues();

void setGlobalFloat(std::string_view name, float value);
void setGlobalInt(std::string_view name, int value);
void setGlobalVector(std::string_view name, const Vec4& value);
void setGlobalMatrix(std::string_view name, const Mat4& value);
void setGlobalTexture(std::string_view name, std::shared_ptr<Texture> texture);
// 0 when never set.
float getGlobalFloat(std::string_view name);

}
