#pragma once
// Drawing of the rubber scene's floor. GL context current, main thread.
#include "render/TRubber.h"

// The height field as one batch of textured, lit quads, centred on the
// origin: cell (a, b) sits at (a·cellSize − rows·cellSize/2, height,
// b·cellSize − cols·cellSize/2) with texture coordinates (a·texStepS,
// b·texStepT). Texture, material and lighting are the caller's.
void DrawFloor(const TRubber& rubber, float texStepS, float texStepT, float cellSize);
