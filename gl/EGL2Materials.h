#pragma once
// The texture registry and the routines that put GL's material, texturing and
// blending state into a known condition before something is drawn.
//
// The registry maps a file name, exactly as passed, to the texture made from
// it, so effects asking for the same file share one texture. It owns its
// entries for the whole run and never deletes a GL texture. Failed loads are
// stored too (with NoTexture) and retried on the next request.
// Main thread only, with a GL context current (except FindTexture,
// RegisterTexture and the test helpers, which touch no GL).
#include <cstdint>
#include <string>
#include <vector>

// The id of a file that could not be loaded; also "not in the registry".
inline constexpr int32_t NoTexture = -1;

struct TTexRegItem {
    std::string name;
    int32_t id = NoTexture;
};

// The texture of a BMP, JPG or TGA file, loaded on the first request and
// shared afterwards. NoTexture when it cannot be loaded (the loader has shown
// why) or the extension is none of the three (silently).
[[nodiscard]] int32_t LoadTexture(const std::string& fileName);

// A new RGBA texture from a colour JPG and an alpha JPG on every call, never
// cached. NoTexture when either file fails.
[[nodiscard]] int32_t LoadAlphaTexture(const std::string& colourFileName, const std::string& alphaFileName);

// The id of the last entry named exactly fileName (case-sensitive), or NoTexture.
[[nodiscard]] int32_t FindTexture(const std::string& fileName);

// Appends an entry; duplicates are allowed and the last one wins.
void RegisterTexture(const std::string& fileName, int32_t id);

// The entries in registration order.
[[nodiscard]] const std::vector<TTexRegItem>& TextureRegistry();

// A new GL context has none of the textures the registry names: forgets
// every entry, so each file is loaded again into the context now current.
void ForgetTextures();

// Tests only: forgets every entry (the GL textures are left alone) so each
// test starts from the empty registry the program starts with.
void ClearTextureRegistryForTests();

// GL material of front and back faces back to GL's defaults; colour material off.
void SetDefaultMaterial();

// Untextured, unblended, no texture-coordinate generation, default material.
void ResetMaterialState();

// Untextured, unblended drawing in this colour (diffuse and current colour).
void UseColorMaterial(float r, float g, float b, float a);

// Textured drawing with this texture bound, modulated by white.
void UseTexture(int32_t textureId);

// Texture-coordinate generation for S and T; the mode is the caller's to set.
void EnableTexGen();
void DisableTexGen();
