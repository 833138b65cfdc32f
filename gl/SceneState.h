#pragma once
// GL state helpers that effects call before drawing: the three blend modes
// and the per-frame clear. Each needs a current GL context on the main thread.

// Enables blending with (ONE, ONE).
void BlendAdditive();
// Enables blending with (SRC_ALPHA, ONE).
void BlendAlphaAdditive();
// Enables blending with (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
void BlendAlpha();
// Clears colour and depth, selects the model-view matrix and loads identity.
void ClearScene();
