#pragma once
// A line through a list of points (a laser beam from a ship is two), in world space by
// default, drawn with a width and a colour while enabled (in the engine's RenderRegistry
// while live).
#include <cstddef>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

class LineRenderer : public Component {
public:
    float width = 0.1f;
    Color color = Color::white();
    // False: the points are in the object's own space and move with it.
    bool useWorldSpace = true;

    // Grows with points at the origin or drops points from the end; negative counts as 0.
    void setPositionCount(int n);
    int positionCount() const { return static_cast<int>(points_.size()); }
    // An index outside the points is an error line in the log and changes nothing.
    void setPosition(int index, Vec3 p);
    Vec3 getPosition(int index) const;
    const std::vector<Vec3>& positions() const { return points_; }
    // The points in world space, whichever space they are kept in.
    std::vector<Vec3> worldPositions() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderRegistry;
    std::vector<Vec3> points_;
    std::size_t registryIndex_ = static_cast<std::size_t>(-1);
};

}  // namespace platform
