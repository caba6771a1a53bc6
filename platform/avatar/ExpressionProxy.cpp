/*
 * Turns expression weights into poses of face parts. rebuildParts indexes the clips both ways,
 * from clip to parts and from part to the bindings that move it; setValue stores a weight and has
 * applyPart recompute each part of that clip from its rest pose. bindPart takes that rest pose
 * when its lookup succeeds, so it has to run before an expression moves the part.
 */
#include "platform/avatar/ExpressionProxy.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace platform {

void ExpressionProxy::onAttach() {
    // Set first, because bindPart refuses a new lookup while this is false.
    attached_ = true;
    rebuildParts();
}

void ExpressionProxy::onDestroy() {
    parts_.clear();
}

void ExpressionProxy::setClips(std::vector<ExpressionClip> clips) {
    // Must come before rebuildParts, which looks the parts up again and takes the pose they are in
    // as their rest pose; a half-closed eye would otherwise become the new rest.
    restoreRest();
    clips_ = std::move(clips);
    rebuildParts();
}

int ExpressionProxy::clipIndex(std::string_view name) const {
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == name) return static_cast<int>(i);
    return -1;
}

void ExpressionProxy::rebuildParts() {
    weights_.assign(clips_.size(), 0.0f);
    parts_.clear();
    clipParts_.assign(clips_.size(), {});
    partTerms_.clear();
    for (std::size_t c = 0; c < clips_.size(); ++c) {
        for (std::size_t b = 0; b < clips_[c].bindings.size(); ++b) {
            const std::string& name = clips_[c].bindings[b].part;
            auto it = std::find_if(parts_.begin(), parts_.end(), [&](const Part& p) { return p.name == name; });
            std::size_t index = static_cast<std::size_t>(it - parts_.begin());
            // A part named by several clips gets one entry, so their offsets add up; partTerms_
            // grows with parts_ to keep the indices parallel.
            if (it == parts_.end()) {
                parts_.push_back(Part{name, {}, false, {}, {}, {1, 1, 1}});
                partTerms_.emplace_back();
            }
            clipParts_[c].push_back(index);
            partTerms_[index].emplace_back(c, b);
        }
    }
    if (attached_)
        for (Part& p : parts_) bindPart(p);
}

bool ExpressionProxy::bindPart(Part& p) {
    // A part whose object is gone is looked up again, and the pose of the object found then
    // becomes the rest pose.
    if (p.bound && p.object) return true;
    if (!attached_) return false;
    SceneObject& self = sceneObject();
    SceneObject* o = p.name.find('/') != std::string::npos ? self.child(p.name) : self.findDescendant(p.name);
    if (!o) return false;
    p.object = o;
    p.bound = true;
    p.restPosition = o->transform().localPosition();
    p.restRotation = o->transform().localRotation();
    p.restScale = o->transform().localScale();
    return true;
}

void ExpressionProxy::applyPart(std::size_t index) {
    Part& p = parts_[index];
    if (!bindPart(p)) {
        if (warned_.insert("part:" + p.name).second)
            engine().log().warning("avatar", "'" + sceneObject().name() + "': no face part '" + p.name + "'");
        return;
    }
    // Summed afresh from the rest pose over every clip that names the part, so repeated changes
    // leave no drift.
    Vec3 position = p.restPosition, euler{}, scale{};
    for (auto [c, b] : partTerms_[index]) {
        const float w = weights_[c];
        if (w == 0) continue;
        const ExpressionBinding& binding = clips_[c].bindings[b];
        position += binding.position * w;
        euler += binding.euler * w;
        scale += binding.scale * w;
    }
    Transform& t = p.object->transform();
    t.setLocalPosition(position);
    t.setLocalRotation(euler == Vec3{} ? p.restRotation : p.restRotation * Quat::euler(euler));
    // Two clips with y scale offsets of -0.7 and -0.5 at full weight give 1 - 1.2, which is held
    // at 0 so that the part is not mirrored.
    t.setLocalScale({p.restScale.x * std::max(0.0f, 1 + scale.x), p.restScale.y * std::max(0.0f, 1 + scale.y),
                     p.restScale.z * std::max(0.0f, 1 + scale.z)});
}

void ExpressionProxy::setValue(std::string_view name, float weight) {
    const int c = clipIndex(name);
    if (c < 0) {
        if (attached_ && warned_.insert("clip:" + std::string(name)).second)
            engine().log().warning("avatar",
                                   "'" + sceneObject().name() + "': no expression '" + std::string(name) + "'");
        return;
    }
    const float w = std::isnan(weight) ? 0.0f : std::clamp(weight, 0.0f, 1.0f);
    float& current = weights_[static_cast<std::size_t>(c)];
    // An unchanged weight ends here, so a part that appears later is posed only at the next change
    // of a weight that moves it.
    if (w == current) return;
    current = w;
    if (!attached_) return;
    for (std::size_t part : clipParts_[static_cast<std::size_t>(c)]) applyPart(part);
}

float ExpressionProxy::value(std::string_view name) const {
    const int c = clipIndex(name);
    return c < 0 ? 0.0f : weights_[static_cast<std::size_t>(c)];
}

void ExpressionProxy::resetValues() {
    for (const ExpressionClip& clip : clips_) setValue(clip.name, 0);
}

void ExpressionProxy::restoreRest() {
    for (Part& p : parts_) {
        if (!p.bound || !p.object) continue;
        Transform& t = p.object->transform();
        t.setLocalPosition(p.restPosition);
        t.setLocalRotation(p.restRotation);
        t.setLocalScale(p.restScale);
    }
}

std::vector<std::string> ExpressionProxy::missingParts() const {
    std::vector<std::string> out;
    for (const Part& p : parts_) {
        if (p.bound && p.object) continue;
        if (!attached_) {
            out.push_back(p.name);
            continue;
        }
        const SceneObject& self = sceneObject();
        // Looked up without binding, so a part that has appeared since the last weight change is
        // not reported.
        const SceneObject* o = p.name.find('/') != std::string::npos ? self.child(p.name) : self.findDescendant(p.name);
        if (!o) out.push_back(p.name);
    }
    return out;
}

}  // namespace platform
