/*
 * Holds the process-wide audio service and the table of named items that services share. Callers
 * reach the installed service, or a silent one when none is installed, through one static slot.
 * Starting a service also adds an engine hook that updates it each frame. Lookups made for playing
 * check the category too, and log a bad name once until an item of that name is added again.
 */
#include "engine/audio/AudioService.h"

#include <algorithm>

#include "base/Debug.h"
#include "engine/Engine.h"
#include "engine/time/Time.h"

namespace engine {

AudioClip ClipFromBytes(std::vector<uint8_t> bytes) {
    return std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

bool AudioItemTable::Add(AudioItem item, const AudioItem** stored) {
    if (item.name.empty()) {
        Debug::LogError("Audio: an item needs a name");
        return false;
    }
    if (!item.clip) {
        Debug::LogErrorFormat("Audio: item {0} has no clip", item.name);
        return false;
    }
    item.volume = std::clamp(item.volume, 0.0f, 1.0f);
    item.maxInstances = std::max(item.maxInstances, 0);
    // Adding a name again lets a later failed lookup of it be logged once more.
    std::erase(reported_, item.name);
    // The search must come before the move below, after which item.name can no longer be relied
    // on.
    auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p->name == item.name; });
    auto fresh = std::make_unique<AudioItem>(std::move(item));
    if (stored) *stored = fresh.get();
    if (it != items_.end()) {
        *it = std::move(fresh);
    } else {
        items_.push_back(std::move(fresh));
    }
    return true;
}

const AudioItem* AudioItemTable::Find(std::string_view name) const {
    for (const auto& item : items_) {
        if (item->name == name) return item.get();
    }
    return nullptr;
}

const AudioItem* AudioItemTable::FindForPlay(std::string_view name, AudioCategory category, std::string_view caller) {
    const AudioItem* item = Find(name);
    if (item && item->category == category) return item;
    // A missing item is a content bug that would otherwise repeat every frame a sound is wanted.
    if (std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
        reported_.emplace_back(name);
        if (!item) {
            Debug::LogErrorFormat("Audio: {0}({1}): no such item", caller, name);
        } else {
            Debug::LogErrorFormat("Audio: {0}({1}): the item is {2}", caller, name, base::EnumName(item->category));
        }
    }
    return nullptr;
}

bool NullAudioService::AddItem(AudioItem item) { return items_.Add(std::move(item)); }

const AudioItem* NullAudioService::FindItem(std::string_view name) const { return items_.Find(name); }

namespace {

struct AudioSlot {
    std::unique_ptr<AudioService> service;
    NullAudioService silent;
    uint64_t generation = 0;  // bumped by every Start; older frame hooks compare and fall idle
};

AudioSlot& Slot() {
    static AudioSlot slot;
    return slot;
}

}  // namespace

AudioService& Audio::service() {
    AudioSlot& slot = Slot();
    return slot.service ? *slot.service : slot.silent;
}

std::unique_ptr<AudioService> Audio::SetService(std::unique_ptr<AudioService> service) {
    // Moved out first so the old service is handed to the caller instead of being destroyed by the
    // assignment below.
    std::unique_ptr<AudioService> previous = std::move(Slot().service);
    Slot().service = std::move(service);
    return previous;
}

void Audio::Start(Engine& eng, std::unique_ptr<AudioService> service) {
    SetService(std::move(service));
    // After a second Start the counter is 2, so the hook from the first, which holds 1, does
    // nothing. Otherwise the service's clock would advance twice per frame.
    uint64_t generation = ++Slot().generation;
    eng.AddFrameHook(FramePhase::Input, [generation] {
        // Looks the service up each frame, so one installed later through SetService is updated by
        // this same hook.
        if (Slot().generation == generation) Audio::service().Update(Time::unscaledDeltaTime());
    });
}

}  // namespace engine
