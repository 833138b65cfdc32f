#pragma once
// A GL test with a headless context, captured message boxes, an empty texture
// registry, the default upload filter and a temp dir for picture files.
#include "core/MessageBox.h"
#include "gl/EGL2Materials.h"
#include "gl/EGL2Textures.h"
#include "support/HeadlessGL.h"
#include "tests/assets/TextureFixtures.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

class TextureGLTest : public testing::Test {
protected:
    void SetUp() override
    {
        UseHeadlessGL(64, 64);
        ClearTextureRegistryForTests();
        TextureFilter = 2;
        SetMessageSink(
            [this](const std::string& caption, const std::string& text) { messages.emplace_back(caption, text); });
    }
    void TearDown() override
    {
        SetMessageSink({});
        ClearTextureRegistryForTests();
        TextureFilter = 2;
    }

    // A 2 x 2 TGA: bottom row red, green; top row blue, white.
    std::string WriteTGA(const std::string& name) const
    {
        fixtures::TBytes file = fixtures::TGAHeader(2, 0, 2, 2, 24);
        fixtures::PutBytes(file, {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255});
        return dir.Write(name, file);
    }

    std::string WriteJPG(const std::string& name) const
    {
        return dir.Write(name, fixtures::EncodeJPG(8, 8, 3, fixtures::TwoBands(8, 8, {255, 0, 0}, {0, 0, 255})));
    }

    fixtures::TTempDir dir;
    std::vector<std::pair<std::string, std::string>> messages;
};
