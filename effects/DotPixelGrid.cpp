/*
 * Pure functions of bar time for the greetings scene. The grid step feeds the zoom, and the zoom
 * feeds the field of view. The sparks are seeded once from Random and then moved each frame from a
 * separate sequence the caller owns.
 */
#include "effects/DotPixelGrid.h"

#include "core/Random.h"
#include "effects/CameraLimits.h"

#include <cmath>

namespace {

float Draw()
{
    return static_cast<float>(Random());
}

}  // namespace

TGridStep NextGridResolution(float t, int32_t previous)
{
    TGridStep step{previous, 0.0f};
    // The thresholds are checked in order, and a later one overrides an earlier one. At t = 25.5
    // the first two pass, so the resolution is 32.
    if (t > 24.6375f) {
        step.resolution = 64;
    }
    if (t > 25.45875f) {
        step.resolution = 32;
    }
    if (t > 25.869375f) {
        step.resolution = 64;
    }
    if (t > 26.28f) {
        step.resolution = 128;
        // At t = 26.78 the zoom is 40 × 0.5 = 20 degrees.
        step.zoom = 40.0f * (t - 26.28f);
    }
    return step;
}

float DotPixelFieldOfView(float zoom)
{
    // The zoom reaches a half turn at t = 29.73; a wider projection folds over.
    return ClampFieldOfView(42.0f + zoom);
}

Vec3 DotPixelTwistAngles(float t)
{
    return {200.0f * std::sin(0.3f * t), 500.0f * std::sin(t), 0.0f};
}

Vec3 DotPixelLightPosition(float t)
{
    return RotateVec({100.0f, 100.0f, 100.0f}, {120.0f * t, 150.0f * t, 80.0f * t});
}

// Each draw goes into its own local, so the order in which values are taken from the generator is
// fixed.
void SeedSparks(TVertexArray& sparks)
{
    sparks.resize(SparkCount);
    for (Vec3& spark : sparks) {
        const float r1 = Draw();
        const float r2 = Draw();
        const float r3 = Draw();
        const float r4 = Draw();
        const float r5 = Draw();
        spark = {(r1 - r2) * 40.0f, -40.0f * r3, (r4 - r5) * 40.0f};
    }
}

// At dt = 0.016 a spark with |sin(i + t)| = 1 rises 0.96. Spark 0 at t = 0 does not move.
void MoveSparks(TVertexArray& sparks, float t, float dt, TRandomSequence& numbers)
{
    for (size_t i = 0; i < sparks.size(); ++i) {
        Vec3& spark = sparks[i];
        spark.y += std::fabs(std::sin(static_cast<float>(i) + t)) * dt * 60.0f;
        if (spark.y > 50.0f) {
            spark.y = -50.0f * static_cast<float>(numbers.Next());
        }
    }
}
