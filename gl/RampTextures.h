#pragma once
// Shading ramps as one-dimensional textures. A picture whose rows are all
// the same at every mipmap level (a ramp: colour along s alone), drawn with
// a t that does not change across a face, gives the texels a 1D texture of
// its rows gives, level for level: the same level of detail (t adds nothing
// to it) and the same blend of texels, at half the fetches. The cel-shaded
// meshes draw so. A 1D copy is made the first time a ramp is asked for and
// kept until the texture's pixels change or it is deleted. Off with the
// oneDimensionalRamps shortcut. Main thread, GL context current.
#include <GL/gl.h>

#include <cstdint>

// Binds the 1D copy of the 2D texture (already bound and enabled, as
// UseTexture leaves it) in its place: GL_TEXTURE_2D off, GL_TEXTURE_1D on.
// False, and nothing changed, when the shortcut is off or the picture's rows
// differ somewhere (or it has no picture).
bool BeginRampSampling(int32_t textureId);
// GL_TEXTURE_1D off and GL_TEXTURE_2D on again, the 2D texture still bound.
void EndRampSampling();

// The 1D copy, made now if need be; 0 when the picture is no ramp.
[[nodiscard]] GLuint RampCopyOf(int32_t textureId);
// Deletes the copy of one texture (its pixels are about to change, or the
// texture goes), in the current context.
void ForgetRamp(int32_t textureId);
// Forgets every copy without deleting anything: the context they were made
// in is gone.
void ForgetRamps();
