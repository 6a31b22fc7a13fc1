// Reading scene and prefab files: objects and components first, then every field, so that
// references may point at objects that come later in the file.
#include "engine/scene/scene_file.h"

#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/scene/asset.h"
#include "engine/scene/reflection.h"

namespace pel {

std::string scenePath(const std::string& sceneName) { return AssetLibrary::pathOf("scenes/" + sceneName + ".json"); }
std::string prefabPath(const std::string& prefabName) { return AssetLibrary::pathOf("prefabs/" + prefabName + ".json"); }

namespace {

using nlohmann::json;

// Object paths of a scene file start at the roots; those of a prefab file at the prefab's root.
class FileContext final : public LoadContext {
public:
    FileContext(Scene& scene, GameObject* prefabRoot) : scene_(scene), prefabRoot_(prefabRoot) {}

    GameObject* resolveObject(std::string_view path) override
    {
        GameObject* found = nullptr;
        if (!prefabRoot_) {
            if (path.empty() || path.front() != '/')
                throw FieldError("object paths in a scene start with '/', found '" + std::string(path) + "'");
            found = scene_.findPath(path);
        } else {
            if (!path.empty() && path.front() == '/')
                throw FieldError("object paths in a prefab are relative to its root, found '" + std::string(path) + "'");
            Transform* t = prefabRoot_->transform().find(path);
            found = t ? &t->gameObject() : nullptr;
        }
        if (!found) throw FieldError("no object at '" + std::string(path) + "'");
        return found;
    }

private:
    Scene& scene_;
    GameObject* prefabRoot_;
};

struct PendingFields {
    Component* component;
    const TypeInfo* info;
    const json* fields;  // the component's entry, or an override's "fields"
    const std::string* file;
    GameObject* prefabRoot;
};

class SceneBuilder {
public:
    explicit SceneBuilder(Scene& scene) : scene_(scene) {}

    void buildScene(const std::string& file, const json& document)
    {
        if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array())
            throw SceneError(file + ": expected {\"objects\": [...]}");
        for (const auto& spec : document["objects"]) buildObject(spec, nullptr, keep(file), nullptr, 0);
    }

    GameObject& buildPrefab(const std::string& prefabName, GameObject* parent, int depth)
    {
        const std::string& file = keep(prefabPath(prefabName));
        const json& document = prefabDocument(prefabName, file);
        if (!document.is_object() || !document.contains("object") || !document["object"].is_object())
            throw SceneError(file + ": expected {\"object\": {...}}");
        return buildObject(document["object"], parent, file, nullptr, depth, true);
    }

    void resolveFields()
    {
        for (const auto& p : pending_) {
            FileContext context(scene_, p.prefabRoot);
            void* self = p.info->selfOf(p.component);
            for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
                if (it.key() == "type" || it.key() == "enabled") continue;
                std::string where = *p.file + ": " + p.component->gameObject().path() + ": " + p.info->name + "." + it.key();
                const FieldInfo* field = p.info->field(it.key());
                if (!field) throw SceneError(where + ": unknown field");
                try {
                    field->codec->read(it.value(), field->address(self), context);
                } catch (const FieldError& e) {
                    throw SceneError(where + ": " + e.what());
                }
            }
        }
        for (auto [object, active] : activeFlags_) object->setActive(active);
    }

private:
    const std::string& keep(std::string file)
    {
        files_.push_back(std::make_unique<std::string>(std::move(file)));
        return *files_.back();
    }

    const json& prefabDocument(const std::string& prefabName, const std::string& file)
    {
        auto it = prefabs_.find(prefabName);
        if (it != prefabs_.end()) return *it->second;
        std::ifstream in(file);
        if (!in) throw SceneError(file + ": no such prefab '" + prefabName + "'");
        auto document = std::make_unique<json>();
        try {
            *document = json::parse(in);
        } catch (const json::parse_error& e) {
            throw SceneError(file + ": not valid JSON: " + e.what());
        }
        return *prefabs_.emplace(prefabName, std::move(document)).first->second;
    }

    static Vec3 readVec3(const json& value, const std::string& where)
    {
        Vec3 v;
        try {
            detail::readVector(value, &v[0], 3);
        } catch (const FieldError& e) {
            throw SceneError(where + ": " + e.what());
        }
        return v;
    }

    // Transform, tag and activation shared by plain objects and prefab instances.
    void applyCommon(GameObject& object, const json& spec, const std::string& file)
    {
        std::string where = file + ": " + object.path();
        if (spec.contains("tag")) {
            if (!spec["tag"].is_string()) throw SceneError(where + ": tag: expected a text");
            object.setTag(spec["tag"].get<std::string>());
        }
        Transform& t = object.transform();
        if (spec.contains("position")) t.setLocalPosition(readVec3(spec["position"], where + ": position"));
        if (spec.contains("rotation")) t.setLocalEulerAngles(readVec3(spec["rotation"], where + ": rotation"));
        if (spec.contains("scale")) t.setLocalScale(readVec3(spec["scale"], where + ": scale"));
        if (spec.contains("active")) {
            if (!spec["active"].is_boolean()) throw SceneError(where + ": active: expected true or false");
            activeFlags_.emplace_back(&object, spec["active"].get<bool>());
        }
    }

    GameObject& buildObject(const json& spec, GameObject* parent, const std::string& file, GameObject* prefabRoot,
                            int depth, bool isPrefabRoot = false)
    {
        std::string parentPath = parent ? parent->path() : "";
        if (!spec.is_object()) throw SceneError(file + ": " + parentPath + "/?: expected an object, found " + detail::describeJson(spec));
        if (!spec.contains("name") || !spec["name"].is_string())
            throw SceneError(file + ": " + parentPath + "/?: every object needs a \"name\"");
        std::string name = spec["name"].get<std::string>();
        if (name.empty() || name.find('/') != std::string::npos)
            throw SceneError(file + ": " + parentPath + "/" + name + ": a name must be non-empty and hold no '/'");

        if (spec.contains("prefab")) return buildPrefabInstance(spec, parent, file, depth);

        static const char* known[] = {"name", "tag", "active", "position", "rotation", "scale", "components", "children"};
        for (auto it = spec.begin(); it != spec.end(); ++it)
            if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
                throw SceneError(file + ": " + parentPath + "/" + name + ": unknown key '" + it.key() + "'");

        GameObject& object = scene_.createObject(name, parent);
        GameObject* root = isPrefabRoot ? &object : prefabRoot;
        applyCommon(object, spec, file);
        if (spec.contains("components")) {
            if (!spec["components"].is_array()) throw SceneError(file + ": " + object.path() + ": components: expected a list");
            for (const auto& c : spec["components"]) addComponent(object, c, file, root);
        }
        if (spec.contains("children")) {
            if (!spec["children"].is_array()) throw SceneError(file + ": " + object.path() + ": children: expected a list");
            for (const auto& child : spec["children"]) buildObject(child, &object, file, root, depth);
        }
        return object;
    }

    void addComponent(GameObject& object, const json& spec, const std::string& file, GameObject* prefabRoot)
    {
        std::string where = file + ": " + object.path();
        if (!spec.is_object() || !spec.contains("type") || !spec["type"].is_string())
            throw SceneError(where + ": a component needs a \"type\"");
        std::string typeName = spec["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::find(typeName);
        if (!info || !info->isComponent) throw SceneError(where + ": unknown type '" + typeName + "'");
        Component& component = object.addComponent(info->createComponent());
        if (spec.contains("enabled")) {
            auto* behaviour = dynamic_cast<Behaviour*>(&component);
            if (!spec["enabled"].is_boolean() || !behaviour)
                throw SceneError(where + ": " + typeName + ".enabled: expected true or false on a behaviour");
            behaviour->setEnabled(spec["enabled"].get<bool>());
        }
        pending_.push_back(PendingFields{&component, info, &spec, &file, prefabRoot});
    }

    GameObject& buildPrefabInstance(const json& spec, GameObject* parent, const std::string& file, int depth)
    {
        std::string name = spec["name"].get<std::string>();
        std::string where = file + ": " + (parent ? parent->path() : "") + "/" + name;
        if (!spec["prefab"].is_string()) throw SceneError(where + ": prefab: expected a prefab name");
        if (depth > 16) throw SceneError(where + ": prefab: prefabs nest too deep (does one include itself?)");
        static const char* known[] = {"name", "prefab", "tag", "active", "position", "rotation", "scale", "overrides"};
        for (auto it = spec.begin(); it != spec.end(); ++it)
            if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
                throw SceneError(where + ": unknown key '" + it.key() + "'");

        GameObject& root = buildPrefab(spec["prefab"].get<std::string>(), parent, depth + 1);
        root.setName(name);
        applyCommon(root, spec, file);
        if (spec.contains("overrides")) applyOverrides(root, spec["overrides"], file);
        return root;
    }

    void applyOverrides(GameObject& root, const json& overrides, const std::string& file)
    {
        std::string where = file + ": " + root.path();
        if (!overrides.is_array()) throw SceneError(where + ": overrides: expected a list");
        for (const auto& o : overrides) {
            std::string path = o.value("path", ".");
            Transform* t = root.transform().find(path);
            if (!t) throw SceneError(where + ": overrides: no object at '" + path + "' in the prefab");
            GameObject& target = t->gameObject();
            if (o.contains("active")) {
                if (!o["active"].is_boolean()) throw SceneError(file + ": " + target.path() + ": active: expected true or false");
                activeFlags_.emplace_back(&target, o["active"].get<bool>());
            }
            if (!o.contains("type")) continue;
            std::string typeName = o["type"].is_string() ? o["type"].get<std::string>() : "";
            const TypeInfo* info = TypeRegistry::find(typeName);
            Component* component = nullptr;
            if (info)
                for (const auto& c : target.components())
                    if (TypeRegistry::of(*c) == info) component = c.get();
            if (!component) throw SceneError(file + ": " + target.path() + ": overrides: the object has no '" + typeName + "'");
            if (!o.contains("fields") || !o["fields"].is_object())
                throw SceneError(file + ": " + target.path() + ": overrides: expected \"fields\": {...}");
            // Override values are written in the scene, so their paths are scene paths.
            pending_.push_back(PendingFields{component, info, &o["fields"], &file, nullptr});
        }
    }

    Scene& scene_;
    std::vector<PendingFields> pending_;
    std::vector<std::pair<GameObject*, bool>> activeFlags_;
    std::vector<std::unique_ptr<std::string>> files_;
    std::map<std::string, std::unique_ptr<json>> prefabs_;
};

json readDocument(const std::string& file, const std::string& what)
{
    std::ifstream in(file);
    if (!in) throw SceneError(file + ": no such " + what);
    try {
        return json::parse(in);
    } catch (const json::parse_error& e) {
        throw SceneError(file + ": not valid JSON: " + e.what());
    }
}

}

std::unique_ptr<Scene> loadSceneFile(const std::string& sceneName)
{
    std::string file = scenePath(sceneName);
    json document = readDocument(file, "scene '" + sceneName + "'");
    auto scene = std::make_unique<Scene>(sceneName);
    SceneBuilder builder(*scene);
    builder.buildScene(file, document);
    builder.resolveFields();
    return scene;
}

GameObject& loadPrefabInto(Scene& scene, const std::string& prefabName, GameObject* parent)
{
    scene.beginBuild();
    SceneBuilder builder(scene);
    GameObject* root = nullptr;
    try {
        root = &builder.buildPrefab(prefabName, parent, 0);
        builder.resolveFields();
    } catch (...) {
        if (root) scene.markForDestruction(*root);
        scene.endBuild(nullptr);
        throw;
    }
    scene.endBuild(root);
    return *root;
}

}
