// A loaded scene: a named list of root objects. The engine holds the active scene and the
// persistent root ("DontDestroyOnLoad"), whose objects survive scene loads.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
namespace detail {
class Lifecycle;
}

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    /// Index in the build list, or -1 (scenes made by hand, the persistent root).
    int buildIndex() const { return buildIndex_; }
    /// Root objects in order. Transient.
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(roots_.size()); }

private:
    friend class GameObject;
    friend class Transform;
    friend class Engine;
    friend class Scenes;
    friend class detail::Lifecycle;
    friend void DontDestroyOnLoad(GameObject*);

    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
