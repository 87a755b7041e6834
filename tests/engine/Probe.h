// A behaviour that writes every hook it receives to one shared log, for order tests.
#pragma once

#include <string>
#include <vector>

#include "base/Debug.h"
#include "engine/Core.h"

namespace enginetest {

inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

class Probe : public engine::Behaviour {
public:
    std::string label;  // defaults to the object's name

protected:
    void Awake() override { Write("Awake"); }
    void OnEnable() override { Write("OnEnable"); }
    void Start() override { Write("Start"); }
    void FixedUpdate() override { Write("FixedUpdate"); }
    void Update() override { Write("Update"); }
    void LateUpdate() override { Write("LateUpdate"); }
    void OnDisable() override { Write("OnDisable"); }
    void OnDestroy() override { Write("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Write(paused ? "Pause" : "Resume"); }

private:
    void Write(const char* hook) { Log().push_back((label.empty() ? name() : label) + "." + hook); }
};

/// A behaviour that overrides nothing per frame.
class Quiet : public engine::Behaviour {};

}  // namespace enginetest
