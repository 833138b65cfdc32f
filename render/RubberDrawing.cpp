/*
 * Draws the TRubber height field as one GL_QUADS batch. Each grid point sends its texture
 * coordinate, the normal and height from the rubber, and its x/z position from the grid indices.
 */
#include "render/RubberDrawing.h"

#include <GL/gl.h>

namespace {

void FloorCorner(const TRubber& rubber, int32_t a, int32_t b, float texStepS, float texStepT, float cellSize)
{
    glTexCoord2f(static_cast<float>(a) * texStepS, static_cast<float>(b) * texStepT);
    glNormal3fv(&rubber.FloorNormal(a, b).x);
    glVertex3f(static_cast<float>(a) * cellSize, rubber.FloorHeight(a, b), static_cast<float>(b) * cellSize);
}

}  // namespace

void DrawFloor(const TRubber& rubber, float texStepS, float texStepT, float cellSize)
{
    const int32_t rows = rubber.FloorRows();
    const int32_t cols = rubber.FloorCols();
    glPushMatrix();
    // Rows run along x and columns along z, so each axis is shifted by its own count times half a
    // cell.
    glTranslatef(-static_cast<float>(rows) * cellSize / 2.0f, 0.0f, -static_cast<float>(cols) * cellSize / 2.0f);
    glBegin(GL_QUADS);
    // A grid of rows × cols points gives (rows−1)·(cols−1) quads, and none when either count is
    // below 2.
    for (int32_t i = 0; i + 1 < rows; ++i) {
        for (int32_t j = 0; j + 1 < cols; ++j) {
            // Corners go (i,j), (i+1,j), (i+1,j+1), (i,j+1), so every quad has the same winding.
            FloorCorner(rubber, i, j, texStepS, texStepT, cellSize);
            FloorCorner(rubber, i + 1, j, texStepS, texStepT, cellSize);
            FloorCorner(rubber, i + 1, j + 1, texStepS, texStepT, cellSize);
            FloorCorner(rubber, i, j + 1, texStepS, texStepT, cellSize);
        }
    }
    glEnd();
    glPopMatrix();
}
