// Scene: the live set of objects of one loaded scene, the order their behaviours run in, deferred
// destruction, the routine scheduler and the per-scene services (physics world, renderer...).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace pel {

// Something heavy that a scene owns beside its objects; destroyed after them.
class SceneService {
public:
    virtual ~SceneService() = default;
};

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }

    // The scene the frame loop runs; GameObject::find and friends look here.
    static Scene* active() { return active_; }
    static void setActive(Scene* scene) { active_ = scene; }

    // A new object at the end of the scene order (under parent, if given). Its behaviours wake
    // at once if the scene has already started, else when it starts.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);

    // Awake and enable every active object in scene order; called once, after loading.
    void begin();
    bool hasBegun() const { return begun_; }
    // While a build is open (instancing a template), new objects wait; endBuild wakes the tree the
    // way begin() wakes a scene.
    void beginBuild() { ++building_; }
    void endBuild(GameObject* root);

    // Frame phases, in the order the frame loop calls them.
    void runStarts();
    void fixedUpdate();
    void update();
    void tickRoutines();
    void lateUpdate();
    // Destroys what was marked during the frame.
    void endFrame();

    // Roots in scene order.
    std::vector<GameObject*> roots() const;
    // Every object in scene order (depth first).
    void collectObjects(std::vector<GameObject*>& out, bool includeInactive = true) const;
    // "/A/B/C" from the roots; names may hold blanks. Inactive objects included.
    GameObject* findPath(std::string_view path) const;
    GameObject* findByName(std::string_view name, bool includeInactive = false) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // Behaviours in scene order, enabled or not.
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }
    // Grows with every behaviour added: whoever keeps a view of them can tell when to look again.
    std::uint64_t behavioursAdded() const { return behavioursAdded_; }

    void markForDestruction(GameObject& object);
    void markForDestruction(Component& component);

    template <class T>
    T* service() const
    {
        for (const auto& s : services_)
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.service.get());
        return nullptr;
    }
    template <class T, class... Args>
    T& addService(Args&&... args)
    {
        auto service = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *service;
        services_.push_back({std::type_index(typeid(T)), std::move(service)});
        return ref;
    }

    // Routine scheduling, used through Behaviour::startRoutine.
    RoutineId startRoutine(Behaviour& owner, Routine routine);
    void stopRoutine(Behaviour& owner, RoutineId id);
    void stopRoutines(Behaviour& owner);
    std::size_t runningRoutines() const;

private:
    friend class GameObject;
    friend class Behaviour;
    friend class Transform;

    struct RoutineEntry {
        Behaviour* owner;
        Routine::Handle root;
        std::uint32_t id;
    };
    struct ServiceEntry {
        std::type_index type;
        std::unique_ptr<SceneService> service;
    };

    void componentAdded(Component& component);
    void activationChanged(GameObject& object, bool wasActive);
    void wakeTree(GameObject& object);
    void wake(Behaviour& behaviour);
    void notifyEnabled(Behaviour& behaviour);
    void notifyDisabled(Behaviour& behaviour);
    void destroyNow(GameObject& object);
    void destroyComponentNow(Component& component);
    void releaseObject(GameObject& object);
    // Resumes a routine's innermost frame and follows it into children and back to parents.
    // Returns false when the whole routine has finished or failed.
    bool resume(RoutineEntry entry, Routine::Handle leaf);
    static Routine::Handle leafOf(Routine::Handle root);
    static void destroyChain(Routine::Handle root);

    std::vector<ServiceEntry> services_;
    std::string name_;
    bool begun_ = false;
    bool destroying_ = false;
    int building_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;
    std::uint64_t behavioursAdded_ = 0;
    std::vector<Behaviour*> startQueue_;
    std::vector<ObjectId> objectsToDestroy_;
    std::vector<ObjectId> componentsToDestroy_;
    std::vector<RoutineEntry> routines_;
    std::uint32_t nextRoutineId_ = 1;
    bool routinesDirty_ = false;

    static inline Scene* active_ = nullptr;
};

}
