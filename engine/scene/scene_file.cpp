// Reading scene and prefab files: objects and components first, then every field, so that
// references may point at objects that come later in the file.
#include "engine/scene/scene_file.h"

#include <algorithm>
#include <map>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene/asset.h"
#include "engine/scene/json_file.h"
#include "engine/scene/reflection.h"

namespace pel {

// Turns parsed JSON into objects of a Scene in passes over one builder. The first pass creates
// objects and components in file order and queues their field values; the second writes the queued
// values, so a reference can find an object that stands later in the file; the last checks
// required fields. Where two queued values set the same field, the later one wins, which is how
// overrides beat a prefab's own values. The queue borrows pointers into the JSON documents and
// kept file names, so both must outlive the passes. Bad input ends the load with a SceneError that
// names the file and place.
std::string scenePath(const std::string& sceneName) { return AssetLibrary::pathOf("scenes/" + sceneName + ".json"); }
std::string prefabPath(const std::string& prefabName) { return AssetLibrary::pathOf("prefabs/" + prefabName + ".json"); }

namespace {

using nlohmann::json;

// Object paths of a scene file start at the roots; those of a prefab file at the prefab's root.
class FileContext final : public LoadContext {
public:
    // A null prefabRoot selects scene paths; otherwise paths are looked up from that object.
    FileContext(Scene& scene, GameObject* prefabRoot) : scene_(scene), prefabRoot_(prefabRoot) {}

    // Turns a path from a reference field into an object and does not return null. The FieldErrors
    // carry just the complaint; resolveFields adds the file, object and field.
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

// One batch of values for one component. A component may have several batches, from its entry,
// that entry's "fields" object and overrides, and their order in the queue decides which value
// stays.
struct PendingFields {
    Component* component;
    const TypeInfo* info;
    const json* fields;  // the component's entry, its or an override's "fields"
    const std::string* file;
    // Null makes references in this batch scene paths.
    GameObject* prefabRoot;
    // Used in error messages; the component pointer is what finds the target.
    std::string objectPath;
    // The component's own entry, whose "type" and "enabled" are not fields; not an override of it. A
    // "fields" object (an entry's or an override's) holds nothing but fields, so a field that is itself
    // named "type" is set there.
    bool ownEntry;
};

// Keys that a part of a scene file may hold besides a component's fields.
using KeyList = std::span<const std::string_view>;
// "prefab" is missing here because buildObject hands an instance over before it checks these keys.
constexpr std::string_view kObjectKeys[] = {"name", "tag", "active", "position", "rotation", "scale", "components", "children"};
// An instance has no "components" or "children" of its own; it changes the prefab's parts through
// "overrides".
constexpr std::string_view kInstanceKeys[] = {"name", "prefab", "tag", "active", "position", "rotation", "scale", "overrides"};
constexpr std::string_view kOverrideKeys[] = {"path", "type", "fields", "tag", "active", "position", "rotation", "scale"};
constexpr std::string_view kSceneKeys[] = {"objects"};
constexpr std::string_view kPrefabKeys[] = {"object"};

// Makes a misspelled key, say "postion", an error instead of a value silently ignored. The spec
// must be a JSON object, since other kinds have no keys to iterate; callers check that first.
void requireKnownKeys(const json& spec, KeyList known, const std::string& where)
{
    for (auto it = spec.begin(); it != spec.end(); ++it)
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            throw SceneError(where + ": unknown key '" + it.key() + "'");
}

// Returns null both for a missing key and for a value that is not text, so callers that must tell
// these apart ask contains() first. The pointer leads into spec and lives as long as it.
const std::string* textAt(const json& spec, const char* key)
{
    auto it = spec.find(key);
    return it != spec.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

// Serves one load: the queue, the flags and the object count are not cleared between builds. Call
// a build method first, then resolveFields, then checkRequiredFields.
class SceneBuilder {
public:
    explicit SceneBuilder(Scene& scene) : scene_(scene) {}

    void buildScene(const std::string& file, const json& document)
    {
        if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array())
            throw SceneError(file + ": expected {\"objects\": [...]}");
        requireKnownKeys(document, kSceneKeys, file);
        const std::string& kept = keep(file);
        // Depth starts again at zero for each root, while the object count runs on across the
        // roots.
        for (const auto& spec : document["objects"]) buildObject(spec, nullptr, "", kept, nullptr, Nesting{});
    }

    // How deep the object being built lies: in objects (prefab roots included) and in prefabs.
    struct Nesting {
        // Nesting is passed by value, so siblings do not add up: under a root at depth 1, two
        // children are both at depth 2.
        int objects = 0;
        int prefabs = 0;
    };

    // A null rootName keeps the name written in the prefab file; an instance passes its own name
    // instead. The new root becomes the base for references inside this prefab.
    GameObject& buildPrefab(const std::string& prefabName, GameObject* parent, const std::string& parentPath,
                            const std::string* rootName, Nesting nesting)
    {
        // The name becomes part of a file path, so it is checked before prefabPath. A prefab
        // loaded directly from code reaches this point with no earlier check.
        if (std::string problem = assetNameProblem(prefabName); !problem.empty())
            throw SceneError("prefab '" + detail::printable(prefabName) + "': " + problem);
        const std::string& file = keep(prefabPath(prefabName));
        const json& document = prefabDocument(prefabName, file);
        if (!document.is_object() || !document.contains("object") || !document["object"].is_object())
            throw SceneError(file + ": expected {\"object\": {...}}");
        requireKnownKeys(document, kPrefabKeys, file);
        return buildObject(document["object"], parent, parentPath, file, nullptr, nesting, true, rootName);
    }

    // Needs the whole object tree to exist, because reading a reference looks its target up at
    // once.
    void resolveFields()
    {
        for (const auto& p : pending_) {
            FileContext context(scene_, p.prefabRoot);
            void* self = p.info->selfOf(p.component);
            for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
                // Skips the entry's own keys. In {"type": "Door", "speed": 2, "fields": {"type":
                // "raise"}} this batch writes speed alone, and the next batch, which is not an own
                // entry, sets the field named "type". A key "fields" counts as a value when the
                // component type has a field of that name.
                if (it.key() == "enabled" || (p.ownEntry && (it.key() == "type" || (it.key() == "fields" && !p.info->field("fields")))))
                    continue;
                // A lambda, so that the location text is put together just when an error needs it.
                auto where = [&] { return *p.file + ": " + p.objectPath + ": " + p.info->name + "." + it.key(); };
                const FieldInfo* field = p.info->field(it.key());
                if (!field) throw SceneError(where() + ": unknown field");
                try {
                    field->codec->read(it.value(), field->address(self), context);
                } catch (const FieldError& e) {
                    throw SceneError(where() + ": " + e.what());
                }
            }
        }
        // Activation comes after the field values. Flags apply in queue order: a prefab root with
        // false and its instance with true gives false, then true, and ends active.
        for (auto [object, active] : activeFlags_) object->setActive(active);
    }

    // A field that the type marks required (a shader without which it cannot run) must be set once
    // every value, overrides included, is in.
    void checkRequiredFields() const
    {
        for (const auto& p : pending_) {
            // addComponent queues one own entry per component, so this visits each component once.
            // The check reads the component itself, not the JSON, and so sees values that came
            // from overrides.
            if (!p.ownEntry) continue;
            void* self = p.info->selfOf(p.component);
            for (const auto& field : p.info->fields)
                if (field.required && !field.codec->isSet(field.address(self)))
                    throw SceneError(*p.file + ": " + p.objectPath + ": " + p.info->name + "." + field.name +
                                     ": required, but not set");
        }
    }

    // A prefab document already read: used in place of its file.
    void knowPrefab(const std::string& prefabName, const json& document)
    {
        // Copies the document and must run before buildPrefab. Instances of the same prefab name
        // met during the load use this copy too.
        prefabs_.emplace(prefabName, std::make_unique<json>(document));
    }

private:
    // Each name has its own heap allocation, so the returned reference stays valid while files_
    // grows; the queued batches hold its address.
    const std::string& keep(std::string file)
    {
        files_.push_back(std::make_unique<std::string>(std::move(file)));
        return *files_.back();
    }

    // Reads a prefab file once per builder, however many instances use it. The returned document
    // stays in place for the builder's life, as queued batches point into it.
    const json& prefabDocument(const std::string& prefabName, const std::string& file)
    {
        auto it = prefabs_.find(prefabName);
        if (it != prefabs_.end()) return *it->second;
        auto document = std::make_unique<json>();
        std::string error;
        // The missing file is recognised by the exact text of the error, so that wording must stay
        // the same in readJsonFile.
        if (!readJsonFile(file, *document, error))
            throw SceneError(file + ": " + (error == "no such file" ? "no such prefab '" + prefabName + "'" : error));
        return *prefabs_.emplace(prefabName, std::move(document)).first->second;
    }

    // Writes three numbers starting at the first component, which relies on Vec3 storing its
    // components side by side.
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
    void applyCommon(GameObject& object, const json& spec, const std::string& where)
    {
        // Keys that are absent leave the object as it is. An instance that gives just "position"
        // keeps the rotation and scale set by its prefab.
        if (spec.contains("tag")) {
            const std::string* tag = textAt(spec, "tag");
            if (!tag) throw SceneError(where + ": tag: expected a text");
            object.setTag(*tag);
        }
        Transform& t = object.transform();
        if (spec.contains("position")) t.setLocalPosition(readVec3(spec["position"], where + ": position"));
        if (spec.contains("rotation")) t.setLocalEulerAngles(readVec3(spec["rotation"], where + ": rotation"));
        if (spec.contains("scale")) t.setLocalScale(readVec3(spec["scale"], where + ": scale"));
        if (spec.contains("active")) {
            if (!spec["active"].is_boolean()) throw SceneError(where + ": active: expected true or false");
            // Queued rather than set here, so that resolveFields can apply it once the field
            // values are in.
            activeFlags_.emplace_back(&object, spec["active"].get<bool>());
        }
    }

    // Builds one object and, by recursion, its children; parentPath is "" for a scene root. For a
    // prefab's root, isPrefabRoot makes the new object the base of references, and rootName
    // replaces the name in the file.
    GameObject& buildObject(const json& spec, GameObject* parent, const std::string& parentPath, const std::string& file,
                            GameObject* prefabRoot, Nesting nesting, bool isPrefabRoot = false,
                            const std::string* rootName = nullptr)
    {
        if (!spec.is_object()) throw SceneError(file + ": " + parentPath + "/?: expected an object, found " + detail::describeJson(spec));
        const std::string* ownName = textAt(spec, "name");
        // The path ends in "?" because there is no name to show. A prefab's root needs a name in
        // its file even when rootName replaces it.
        if (!ownName) throw SceneError(file + ": " + parentPath + "/?: every object needs a \"name\"");
        const std::string& name = rootName ? *rootName : *ownName;
        std::string path = parentPath + "/" + name;
        // Paths split names at '/', so an object called "Crate/3" would read as a child "3" of
        // "Crate".
        if (name.empty() || name.find('/') != std::string::npos)
            throw SceneError(file + ": " + path + ": a name must be non-empty and hold no '/'");
        // Leaves before the counters below, since the prefab's root comes back through this method
        // and is counted then. If that root is itself an instance, the outer instance's name is
        // passed on to it.
        if (spec.contains("prefab")) return buildPrefabInstance(spec, parent, parentPath, name, file, nesting);
        if (++nesting.objects > LoadLimits::objectDepth)
            throw SceneError(file + ": " + path + ": objects nest deeper than " + std::to_string(LoadLimits::objectDepth) + " levels");
        // The depth limits alone do not bound the work: if each of ten nested prefabs instances
        // the next one twice, the last is built 2^10 = 1024 times.
        if (++objectCount_ > LoadLimits::objectsPerLoad)
            throw SceneError(file + ": " + path + ": more than " + std::to_string(LoadLimits::objectsPerLoad) +
                             " objects in one load (do prefabs instance each other many times?)");

        requireKnownKeys(spec, kObjectKeys, file + ": " + path);

        GameObject& object = scene_.createObject(name, parent);
        // Components and children below a prefab root resolve references from it; a nested prefab
        // starts again with its own root.
        GameObject* root = isPrefabRoot ? &object : prefabRoot;
        applyCommon(object, spec, file + ": " + path);
        if (spec.contains("components")) {
            if (!spec["components"].is_array()) throw SceneError(file + ": " + path + ": components: expected a list");
            for (const auto& c : spec["components"]) addComponent(object, path, c, file, root);
        }
        if (spec.contains("children")) {
            if (!spec["children"].is_array()) throw SceneError(file + ": " + path + ": children: expected a list");
            for (const auto& child : spec["children"]) buildObject(child, &object, path, file, root, nesting);
        }
        return object;
    }

    // Creates the component now but only queues its fields. The spec must be part of a document
    // that outlives resolveFields, because its address is kept.
    void addComponent(GameObject& object, const std::string& path, const json& spec, const std::string& file,
                      GameObject* prefabRoot)
    {
        std::string where = file + ": " + path;
        const std::string* typeName = spec.is_object() ? textAt(spec, "type") : nullptr;
        if (!typeName) throw SceneError(where + ": a component needs a \"type\"");
        const TypeInfo* info = TypeRegistry::find(*typeName);
        // A registered type that is not a component is reported as unknown too.
        if (!info || !info->isComponent) throw SceneError(where + ": unknown type '" + *typeName + "'");
        Component& component = object.addComponent(info->createComponent());
        // "enabled" is set directly on the Behaviour instead of going through the field queue, so
        // other kinds of component refuse it.
        if (spec.contains("enabled")) {
            auto* behaviour = dynamic_cast<Behaviour*>(&component);
            if (!spec["enabled"].is_boolean() || !behaviour)
                throw SceneError(where + ": " + *typeName + ".enabled: expected true or false on a behaviour");
            behaviour->setEnabled(spec["enabled"].get<bool>());
        }
        // The entry goes in before its "fields" object, so a field given in both places ends with
        // the value from "fields": speed 1 in the entry and 2 in "fields" leaves 2.
        pending_.push_back(PendingFields{&component, info, &spec, &file, prefabRoot, path, true});
        // If the type has a field called "fields", the key is that field's value, and the batch
        // just queued covers it.
        if (spec.contains("fields") && !info->field("fields")) {
            if (!spec["fields"].is_object())
                throw SceneError(where + ": " + *typeName + ".fields: expected {FIELD: VALUE...}, found " + detail::describeJson(spec["fields"]));
            pending_.push_back(PendingFields{&component, info, &spec["fields"], &file, prefabRoot, path, false});
        }
    }

    // Builds the prefab first, then applies the instance's own values and last its overrides, so
    // the more specific setting wins.
    GameObject& buildPrefabInstance(const json& spec, GameObject* parent, const std::string& parentPath,
                                    const std::string& name, const std::string& file, Nesting nesting)
    {
        std::string where = file + ": " + parentPath + "/" + name;
        const std::string* prefabName = textAt(spec, "prefab");
        if (!prefabName) throw SceneError(where + ": prefab: expected a prefab name");
        // buildPrefab makes the same check, but here the message can name the instance that asked
        // for the prefab.
        if (std::string problem = assetNameProblem(*prefabName); !problem.empty())
            throw SceneError(where + ": prefab '" + detail::printable(*prefabName) + "': " + problem);
        // Stops a prefab that includes itself. The object depth would not catch one whose root is
        // such an instance, because buildObject turns to this method before counting the object.
        if (++nesting.prefabs > LoadLimits::prefabDepth)
            throw SceneError(where + ": prefab: prefabs nest too deep (does one include itself?)");
        requireKnownKeys(spec, kInstanceKeys, where);

        // The prefab's root is built under the instance's name, so that every path below it is built once.
        GameObject& root = buildPrefab(*prefabName, parent, parentPath, &name, nesting);
        applyCommon(root, spec, where);
        if (spec.contains("overrides")) applyOverrides(root, parentPath + "/" + name, spec["overrides"], file);
        return root;
    }

    // Entries apply in list order, so a later one wins over an earlier one for the same value. The
    // prefab's own batches are already queued at this point, which puts the overrides after them.
    void applyOverrides(GameObject& root, const std::string& rootPath, const json& overrides, const std::string& file)
    {
        std::string where = file + ": " + rootPath;
        if (!overrides.is_array()) throw SceneError(where + ": overrides: expected a list");
        for (std::size_t i = 0; i < overrides.size(); ++i) {
            const json& o = overrides[i];
            std::string entry = where + ": overrides[" + std::to_string(i) + "]";
            if (!o.is_object())
                throw SceneError(entry + ": expected {\"path\": ..., \"type\": ..., \"fields\": {...}}, found " +
                                 detail::describeJson(o));
            requireKnownKeys(o, kOverrideKeys, entry);
            // An entry without "path" means the prefab's root.
            std::string path = ".";
            if (o.contains("path")) {
                const std::string* given = textAt(o, "path");
                if (!given) throw SceneError(entry + ": path: expected a path inside the prefab, found " + detail::describeJson(o["path"]));
                path = *given;
            }
            Transform* t = root.transform().find(path);
            if (!t) throw SceneError(where + ": overrides: no object at '" + path + "' in the prefab");
            GameObject& target = t->gameObject();
            // For messages: under "/Player", the path "Camera" gives "/Player/Camera", and "."
            // gives "/Player" itself.
            std::string targetPath = path == "." ? rootPath : rootPath + "/" + path;
            applyCommon(target, o, file + ": " + targetPath);
            // Such an entry changes the tag, activation or transform and names no component.
            if (!o.contains("type")) {
                if (o.contains("fields")) throw SceneError(entry + ": \"fields\" needs the \"type\" they belong to");
                continue;
            }
            const std::string* typeName = textAt(o, "type");
            if (!typeName) throw SceneError(entry + ": type: expected a type name, found " + detail::describeJson(o["type"]));
            const TypeInfo* info = TypeRegistry::find(*typeName);
            // Stays null both for an unknown type and for a type the object lacks, which share one
            // error. If several components have the type, the last in the list is taken.
            Component* component = nullptr;
            if (info)
                for (const auto& c : target.components())
                    if (TypeRegistry::of(*c) == info) component = c.get();
            if (!component) throw SceneError(file + ": " + targetPath + ": overrides: the object has no '" + *typeName + "'");
            if (!o.contains("fields") || !o["fields"].is_object())
                throw SceneError(file + ": " + targetPath + ": overrides: expected \"fields\": {...}");
            // Override values are written in the scene, so their paths are scene paths.
            pending_.push_back(PendingFields{component, info, &o["fields"], &file, nullptr, targetPath, false});
        }
    }

    Scene& scene_;
    // In writing order; do not sort or regroup it, as later batches must overwrite earlier ones.
    std::vector<PendingFields> pending_;
    std::vector<std::pair<GameObject*, bool>> activeFlags_;
    std::vector<std::unique_ptr<std::string>> files_;
    // Owns the prefab documents that the queued batches point into.
    std::map<std::string, std::unique_ptr<json>> prefabs_;
    int objectCount_ = 0;
};

}

namespace {

// The scene is still owned here while it is built, so an exception frees the half-built scene and
// the caller gets nothing.
std::unique_ptr<Scene> buildScene(const std::string& sceneName, const std::string& file, const json& document)
{
    auto scene = std::make_unique<Scene>(sceneName);
    SceneBuilder builder(*scene);
    builder.buildScene(file, document);
    builder.resolveFields();
    builder.checkRequiredFields();
    return scene;
}

// Builds into a scene that already exists and may hold other objects, so a failure has to clean up
// instead of dropping the scene. A null document means the prefab is read from its file.
GameObject& buildPrefabInto(Scene& scene, const std::string& prefabName, GameObject* parent, const json* document)
{
    scene.beginBuild();
    SceneBuilder builder(scene);
    if (document) builder.knowPrefab(prefabName, *document);
    GameObject* root = nullptr;
    try {
        root = &builder.buildPrefab(prefabName, parent, parent ? parent->path() : "", nullptr, {});
        builder.resolveFields();
        builder.checkRequiredFields();
    } catch (...) {
        // root is set once buildPrefab has returned, so this covers failures in writing or
        // checking fields. The original exception then goes on to the caller.
        if (root) scene.markForDestruction(*root);
        scene.endBuild(nullptr);
        throw;
    }
    scene.endBuild(root);
    return *root;
}

// Runs before scenePath, because the name becomes part of a file path.
void requireSceneName(const std::string& sceneName)
{
    if (std::string problem = assetNameProblem(sceneName); !problem.empty())
        throw SceneError("scene '" + detail::printable(sceneName) + "': " + problem);
}

}

std::unique_ptr<Scene> loadSceneFile(const std::string& sceneName)
{
    requireSceneName(sceneName);
    std::string file = scenePath(sceneName);
    json document;
    std::string error;
    if (!readJsonFile(file, document, error))
        throw SceneError(file + ": " + (error == "no such file" ? "no such scene '" + sceneName + "'" : error));
    return buildScene(sceneName, file, document);
}

// The path serves error messages here; the scene's own file is not read.
std::unique_ptr<Scene> loadSceneText(const std::string& sceneName, std::string_view text)
{
    requireSceneName(sceneName);
    std::string file = scenePath(sceneName);
    json document;
    std::string error;
    if (!parseJsonText(text, document, error)) throw SceneError(file + ": " + error);
    return buildScene(sceneName, file, document);
}

GameObject& loadPrefabInto(Scene& scene, const std::string& prefabName, GameObject* parent)
{
    return buildPrefabInto(scene, prefabName, parent, nullptr);
}

// Places the root at the top of the scene, with no parent.
GameObject& loadPrefabTextInto(Scene& scene, const std::string& prefabName, std::string_view text)
{
    json document;
    std::string error;
    if (!parseJsonText(text, document, error)) throw SceneError(prefabPath(prefabName) + ": " + error);
    return buildPrefabInto(scene, prefabName, nullptr, &document);
}

}
