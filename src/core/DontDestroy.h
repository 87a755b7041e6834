// Marks the persistent root: the managers that outlive scene loads are its children, so
// destroying the root (a restart) destroys them all.
#pragma once

#include "core/SceneSingleton.h"

class DontDestroy : public SceneSingleton<DontDestroy> {
public:
    static constexpr std::string_view TypeName = "DontDestroy";

protected:
    /// A second root (the copy a reloaded first scene brings along) disappears at once with
    /// everything under it.
    void Awake() override;
    /// Moves the root out of the scene so that it survives loads.
    void Start() override;
};
