#pragma once
// Where a mipmapped texture is drawn at least at its own size, GL reads only
// its base level, through the magnifying filter; a plain linear minifying
// filter then gives the same texels, and the rasteriser no longer works out a
// level for every pixel. These helpers switch to such a filter for one draw,
// through a sampler object, leaving the texture itself as it is. Off with
// the baseLevelWhenMagnified shortcut. GL context current, main thread.

// For the texture bound to the active unit: true when it is mipmapped and a
// base-level sampler (its own magnifying filter and wrapping) is now bound,
// to be ended with EndBaseLevelSampling.
bool BeginBaseLevelSampling();
void EndBaseLevelSampling();

// True when a rectangle of width x height model-view units, facing the
// screen under an orthographic projection and showing uRange x vRange of
// the bound texture, gives every texel at least a pixel.
[[nodiscard]] bool DrawnAtLeastTexelSize(float width, float height, float uRange, float vRange);
