// The built-in meshes, named in scene data as "primitives/<name>": cube (1 m sides), sphere (1 m
// across), cylinder and capsule (2 m tall, 1 m across, along y), plane (10 m x 10 m facing up, 10 x
// 10 cells) and quad (1 m x 1 m facing -z). All centred on the origin.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/mesh.h"

namespace pel {

// Column: a cylinder standing on its base (y 0 to 1), so scaling its height fills it from the bottom.
enum class Primitive { Cube, Sphere, Cylinder, Capsule, Plane, Quad, Column };

Mesh createPrimitive(Primitive primitive);
// Shared instance per primitive (what scene data gets), or null for an unknown name.
std::shared_ptr<Mesh> primitiveMesh(std::string_view name);

}
