#pragma once
// Texture loading: turns BMP, JPG, PNG and TGA files into OpenGL texture
// objects.
// Every upload goes through CreateTexture, which fixes the texture parameters
// and always builds a full mipmap chain. Loaders show their own failures in
// message boxes and leave the out id untouched then. The textures belong to
// the caller (in practice the texture registry, for the whole run).
// Main thread only, with a GL context current.
#include <GL/gl.h>

#include <cstdint>
#include <string>

// Filter mode for the next uploads: 0 nearest, 1 linear, 2 linear with
// trilinear mipmapping. Read at upload time only; effects set it around
// particular loads and put it back to 2.
inline uint8_t TextureFilter = 2;

// Uploads a tightly packed, bottom-row-first buffer of R,G,B (GL_RGB) or
// R,G,B,A (GL_RGBA) bytes and returns the new texture, left bound. Any size
// is accepted: the mipmap builder scales to powers of two. Leaves the unpack
// alignment at 1, as every upload here wants it.
[[nodiscard]] GLuint CreateTexture(uint16_t width, uint16_t height, GLenum format, const uint8_t* pixels);

// Loads by extension, in any letter case: ".bmp", ".jpg" or ".jpeg", ".png",
// ".tga". Any other non-empty name loads nothing and says so in a box.
void LoadTextureFile(const std::string& fileName, int32_t& textureId);

// Decodes the file again into the existing texture, so everything that holds
// the id draws the new picture. False (the old picture kept, the loader's box
// shown) when the file cannot be used.
[[nodiscard]] bool ReloadTextureFile(const std::string& fileName, int32_t textureId);

inline constexpr const char* kTextureCaption = "Texture";

// Each shows its message box, naming the file and why it cannot be used,
// and returns false then; none of them throws for a bad, missing or
// unreadable file, or for a picture there is no memory to decode.
[[nodiscard]] bool LoadBMPTexture(const std::string& fileName, int32_t& textureId);
[[nodiscard]] bool LoadJPGTexture(const std::string& fileName, int32_t& textureId);
[[nodiscard]] bool LoadPNGTexture(const std::string& fileName, int32_t& textureId);
[[nodiscard]] bool LoadJPGAlphaTexture(const std::string& colourFileName, const std::string& alphaFileName,
                                       int32_t& textureId);
[[nodiscard]] bool LoadTGATexture(const std::string& fileName, int32_t& textureId);
