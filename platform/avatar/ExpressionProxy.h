#pragma once
// The expression proxy of an avatar: its list of expression clips, a weight from 0 to 1 for
// each, and the face parts those weights move.
//
// How a weight reaches the face: each part the clips name is looked up below the proxy's
// object once (when the clips are set, or at the first change after the part appeared), and
// its local pose at that moment is its rest pose. A part's pose is always
//   position = rest + Σ weight × offset,
//   rotation = rest × euler(Σ weight × euler offset),
//   scale    = rest × (1 + Σ weight × scale offset), never below zero,
// summed over every clip that names it, so expressions mix (a blink during a smile) and
// setting a weight back to 0 restores the rest pose exactly. A change is applied at once, to
// the parts of the changed clip only: a frame in which no weight changes moves nothing.
//
// Nothing else may pose these parts (the animations key bones, never face parts).
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/avatar/Expression.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform {

class SceneObject;

class ExpressionProxy : public Component {
public:
    ExpressionProxy() = default;
    explicit ExpressionProxy(std::vector<ExpressionClip> clips) : clips_(std::move(clips)) {}

    // Replaces the clips: every part goes back to its rest pose first, the weights start at 0.
    void setClips(std::vector<ExpressionClip> clips);
    const std::vector<ExpressionClip>& clips() const { return clips_; }
    // Index of the named clip, or -1.
    int clipIndex(std::string_view name) const;

    // Sets the weight of the named expression at once, clamped to 0..1 (a non-number counts
    // as 0). An unknown name changes nothing and is logged once.
    void setValue(std::string_view name, float weight);
    float value(std::string_view name) const;
    // Every weight back to 0.
    void resetValues();

    // Parts named by a clip that are not below the avatar (a change of their weight logs it
    // once).
    std::vector<std::string> missingParts() const;

protected:
    void onAttach() override;
    void onDestroy() override;

private:
    struct Part {
        std::string name;
        Handle<SceneObject> object;
        bool bound = false;
        Vec3 restPosition{};
        Quat restRotation{};
        Vec3 restScale{1, 1, 1};
    };
    // For each clip, the indices of its bindings' parts (parallel to the bindings).
    void rebuildParts();
    bool bindPart(Part& p);
    void applyPart(std::size_t part);
    void restoreRest();

    std::vector<ExpressionClip> clips_;
    std::vector<float> weights_;
    std::vector<Part> parts_;
    std::vector<std::vector<std::size_t>> clipParts_;
    // For each part, the (clip, binding) pairs that move it.
    std::vector<std::vector<std::pair<std::size_t, std::size_t>>> partTerms_;
    bool attached_ = false;
    std::unordered_set<std::string> warned_;
};

}  // namespace platform
