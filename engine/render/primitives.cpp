// Building the primitive meshes, and the mesh asset loader that serves them by name.
#include "engine/render/primitives.h"

#include <array>
#include <cmath>
#include <map>

#include "engine/scene/asset.h"

namespace pel {
namespace {

constexpr float pi = 3.14159265358979f;

// Collects a mesh as parallel arrays. vertex() appends to all three vertex arrays at once, which
// keeps normals and texture coordinates at one per position, and returns the index that faces
// refer to. build() moves the arrays out, so a Builder serves for one mesh.
struct Builder {
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;

    std::uint32_t vertex(const Vec3& p, const Vec3& n, const Vec2& uv)
    {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }
    // a b c d around a face, clockwise seen from the front.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
    {
        // Splits the face along its a-c diagonal; both triangles keep the direction of the
        // corners, so both face the same way.
        indices.insert(indices.end(), {a, b, c, a, c, d});
    }
    Mesh build(const char* name)
    {
        Mesh mesh(name);
        // The vertices go in before the triangles, because setTriangles checks the indices against
        // them.
        mesh.setVertices(std::move(positions));
        mesh.setNormals(std::move(normals));
        mesh.setUvs(std::move(uvs));
        mesh.setTriangles(std::move(indices));
        return mesh;
    }
};

// Uses 24 vertices, four per face, so that each face has its own flat normal and the full texture
// square; corners shared between faces could hold one normal only.
Mesh cube()
{
    Builder b;
    // Each face: its normal n and axes u (right, seen from outside) and v (up) with u x v = -n, so
    // (-u-v, -u+v, u+v, u-v) runs clockwise seen from outside.
    const std::array<std::array<Vec3, 3>, 6> faces = {{
        {Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)},
        {Vec3(-1, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0)},
        {Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
        {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, -1)},
        {Vec3(0, 0, 1), Vec3(-1, 0, 0), Vec3(0, 1, 0)},
        {Vec3(0, 0, -1), Vec3(1, 0, 0), Vec3(0, 1, 0)},
    }};
    for (const auto& [n, u, v] : faces) {
        Vec3 c = n * 0.5f;
        // For the +x face, c is (0.5, 0, 0), u is +z and v is +y, so this corner is (0.5, -0.5,
        // -0.5) and the next one, up along v, is (0.5, 0.5, -0.5).
        std::uint32_t a = b.vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
        std::uint32_t bb = b.vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
        std::uint32_t cc = b.vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
        std::uint32_t d = b.vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
        b.quad(a, bb, cc, d);
    }
    return b.build("Cube");
}

// A surface of revolution about y: profile points (radius, height, normal) from bottom to top.
struct ProfilePoint {
    float radius, y;
    Vec2 normal;  // (outward, up)
    float v;
};

// Turns each profile point into a row of segments + 1 vertices and joins neighbouring rows with
// quads. The last vertex of a row repeats the first one's place with u = 1 instead of 0; sharing a
// single vertex would squeeze the whole texture backwards into the last column. The profile must
// run from bottom to top, or the faces turn inward.
void revolve(Builder& b, const std::vector<ProfilePoint>& profile, int segments)
{
    auto first = static_cast<std::uint32_t>(b.positions.size());
    for (const ProfilePoint& p : profile)
        for (int s = 0; s <= segments; ++s) {
            float angle = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
            Vec3 out(std::sin(angle), 0, std::cos(angle));
            b.vertex(out * p.radius + Vec3(0, p.y, 0), glm::normalize(out * p.normal.x + Vec3(0, p.normal.y, 0)),
                     {static_cast<float>(s) / static_cast<float>(segments), p.v});
        }
    auto row = static_cast<std::uint32_t>(segments + 1);
    // Written as r + 1 < size because size() - 1 would wrap round for an empty profile.
    for (std::uint32_t r = 0; r + 1 < profile.size(); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // With 24 segments a row holds 25 vertices, so for first = 0, r = 1 and s = 2, a is 27
            // and the quad is 27, 28, 53, 52.
            std::uint32_t a = first + r * row + s;
            // The angle grows from +z toward +x: seen from outside, (a, a+1, a+row+1, a+row) is clockwise.
            b.quad(a, a + 1, a + row + 1, a + row);
        }
}

// Closes an end with a fan of triangles around a centre vertex. The rim gets vertices of its own,
// since its normals point along y while those of the side point outward; that keeps the edge
// sharp.
void cap(Builder& b, float y, float radius, bool top, int segments)
{
    Vec3 n(0, top ? 1.0f : -1.0f, 0);
    std::uint32_t centre = b.vertex(Vec3(0, y, 0), n, {0.5f, 0.5f});
    auto first = static_cast<std::uint32_t>(b.positions.size());
    for (int s = 0; s <= segments; ++s) {
        float angle = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
        Vec3 out(std::sin(angle), 0, std::cos(angle));
        // Maps the disc into the texture square: x and z from -1 to 1 become 0 to 1 around the
        // centre (0.5, 0.5).
        b.vertex(out * radius + Vec3(0, y, 0), n, Vec2(0.5f) + Vec2(out.x, out.z) * 0.5f);
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        // The bottom is seen from below, where the same order would run anticlockwise, so its last
        // two indices are swapped.
        if (top) b.indices.insert(b.indices.end(), {centre, first + s, first + s + 1});
        else b.indices.insert(b.indices.end(), {centre, first + s + 1, first + s});
    }
}

// Makes rings + 1 profile points for revolve(), in bottom to top order for either half, with v
// running from v0 to v1.
std::vector<ProfilePoint> hemisphere(float centreY, float radius, bool top, int rings, float v0, float v1)
{
    std::vector<ProfilePoint> points;
    for (int r = 0; r <= rings; ++r) {
        float t = static_cast<float>(r) / static_cast<float>(rings);
        // Bottom: from the pole (-90 degrees) to the equator; top: equator to the pole.
        float latitude = top ? t * pi / 2 : -pi / 2 + t * pi / 2;
        bool pole = top ? r == rings : r == 0;
        // The pole is set exactly, as the cosine of a rounded pi / 2 is not quite 0. With radius 0
        // the pole's whole row falls on one point and its normals point straight along y.
        float c = pole ? 0.0f : std::cos(latitude), s = pole ? (top ? 1.0f : -1.0f) : std::sin(latitude);
        points.push_back({radius * c, centreY + radius * s, Vec2(c, s), v0 + (v1 - v0) * t});
    }
    return points;
}

Mesh sphere()
{
    Builder b;
    auto profile = hemisphere(0, 0.5f, false, 8, 0, 0.5f);
    auto upper = hemisphere(0, 0.5f, true, 8, 0.5f, 1);
    // The upper half's first point is skipped because the lower half already ends on the same
    // equator with v = 0.5. That leaves 9 + 8 = 17 profile points.
    profile.insert(profile.end(), upper.begin() + 1, upper.end());
    revolve(b, profile, 24);
    return b.build("Sphere");
}

Mesh cylinder()
{
    Builder b;
    revolve(b, {{0.5f, -1, Vec2(1, 0), 0}, {0.5f, 1, Vec2(1, 0), 1}}, 24);
    cap(b, 1, 0.5f, true, 24);
    cap(b, -1, 0.5f, false, 24);
    return b.build("Cylinder");
}

Mesh column()
{
    Builder b;
    revolve(b, {{0.5f, 0, Vec2(1, 0), 0}, {0.5f, 1, Vec2(1, 0), 1}}, 24);
    cap(b, 1, 0.5f, true, 24);
    cap(b, 0, 0.5f, false, 24);
    return b.build("Column");
}

Mesh capsule()
{
    Builder b;
    auto profile = hemisphere(-0.5f, 0.5f, false, 6, 0, 0.25f);
    auto upper = hemisphere(0.5f, 0.5f, true, 6, 0.75f, 1);
    // Both equators are kept here, unlike in sphere(): they lie at y = -0.5 and 0.5, and the band
    // revolve() puts between them is the straight side, with v from 0.25 to 0.75.
    profile.insert(profile.end(), upper.begin(), upper.end());
    revolve(b, profile, 24);
    return b.build("Capsule");
}

Mesh plane()
{
    Builder b;
    const int cells = 10;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            b.vertex(Vec3(static_cast<float>(x) - 5.0f, 0, static_cast<float>(z) - 5.0f), Vec3(0, 1, 0),
                     {static_cast<float>(x) / cells, static_cast<float>(z) / cells});
    for (std::uint32_t z = 0; z < cells; ++z)
        for (std::uint32_t x = 0; x < cells; ++x) {
            // Rows are 11 vertices long, so x = 0, z = 1 gives a = 11 and the quad 11, 22, 23, 12,
            // clockwise seen from above.
            std::uint32_t a = z * (cells + 1) + x;
            b.quad(a, a + cells + 1, a + cells + 2, a + 1);
        }
    return b.build("Plane");
}

Mesh quad()
{
    Builder b;
    Vec3 n(0, 0, -1);
    std::uint32_t a = b.vertex(Vec3(-0.5f, -0.5f, 0), n, {0, 0});
    std::uint32_t c = b.vertex(Vec3(-0.5f, 0.5f, 0), n, {0, 1});
    std::uint32_t d = b.vertex(Vec3(0.5f, 0.5f, 0), n, {1, 1});
    std::uint32_t e = b.vertex(Vec3(0.5f, -0.5f, 0), n, {1, 0});
    b.quad(a, c, d, e);
    return b.build("Quad");
}

// The map is built on the first call, so it is ready whenever another static initialiser asks for
// it. std::less<> lets find() take a string_view without making a string.
const std::map<std::string, Primitive, std::less<>>& primitiveNames()
{
    static const std::map<std::string, Primitive, std::less<>> names = {
        {"cube", Primitive::Cube},         {"sphere", Primitive::Sphere}, {"cylinder", Primitive::Cylinder},
        {"capsule", Primitive::Capsule},   {"plane", Primitive::Plane},   {"quad", Primitive::Quad},
        {"column", Primitive::Column},
    };
    return names;
}

[[maybe_unused]] const bool loaderRegistered = [] {
    AssetLibrary::registerLoader<Mesh>([](const std::string& name, const std::string&) {
        constexpr std::string_view prefix = "primitives/";
        // rfind from position 0 tests for the prefix alone: "primitives/cube" looks up "cube",
        // while a name without the prefix goes straight to the error, which lists the known names.
        std::shared_ptr<Mesh> mesh = name.rfind(prefix, 0) == 0 ? primitiveMesh(std::string_view(name).substr(prefix.size())) : nullptr;
        if (!mesh) {
            std::string known;
            for (const auto& [n, p] : primitiveNames()) known += (known.empty() ? "" : ", ") + std::string(prefix) + n;
            throw AssetError("no mesh '" + name + "' (meshes: " + known + ")");
        }
        return mesh;
    });
    return true;
}();

}

Mesh createPrimitive(Primitive primitive)
{
    switch (primitive) {
    case Primitive::Cube: return cube();
    case Primitive::Sphere: return sphere();
    case Primitive::Cylinder: return cylinder();
    case Primitive::Capsule: return capsule();
    case Primitive::Plane: return plane();
    case Primitive::Quad: return quad();
    case Primitive::Column: return column();
    }
    // Reached only by a value outside the enumeration.
    return cube();
}

// Makes each mesh on its first request and keeps it for the rest of the run. Callers share that
// one object, so a change made through one pointer shows for all holders; createPrimitive() gives
// a separate mesh.
std::shared_ptr<Mesh> primitiveMesh(std::string_view name)
{
    static std::map<Primitive, std::shared_ptr<Mesh>> made;
    auto it = primitiveNames().find(name);
    if (it == primitiveNames().end()) return nullptr;
    auto& mesh = made[it->second];
    if (!mesh) mesh = std::make_shared<Mesh>(createPrimitive(it->second));
    return mesh;
}

}
