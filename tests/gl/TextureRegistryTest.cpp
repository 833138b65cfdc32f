/*
 * Tests the process-wide texture registry. LoadTexture keys entries by the exact path and returns
 * the cached id for a name already loaded, without reading the file again. It records a failed
 * load as NoTexture but still retries on the next call. FindTexture returns the newest entry for a
 * name. LoadAlphaTexture makes a fresh texture on each call and stays out of the registry.
 */
#include "tests/assets/TextureGLFixture.h"

#include <GL/gl.h>

#include <cstdio>

namespace {

GLint MinFilter(int32_t id)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(id));
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    return value;
}

}  // namespace

using TextureRegistrySharing = TextureGLTest;

TEST_F(TextureRegistrySharing, SameNameGivesTheSameTextureWithoutReloading)
{
    const std::string path = WriteTGA("ramp.tga");
    const int32_t first = LoadTexture(path);
    ASSERT_NE(first, NoTexture);
    // With the file gone, only a cache hit can return the first id.
    std::remove(path.c_str());  // a second load would now fail
    EXPECT_EQ(LoadTexture(path), first);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(TextureRegistry().size(), 1u);
}

TEST_F(TextureRegistrySharing, NamesDifferingInCaseAreDifferentKeys)
{
    const std::string lower = WriteTGA("ramp.tga");
    const std::string upper = WriteTGA("ramp.TGA");
    const int32_t first = LoadTexture(lower);
    const int32_t second = LoadTexture(upper);
    EXPECT_NE(first, NoTexture);
    EXPECT_NE(second, NoTexture);
    EXPECT_NE(first, second);
}

TEST_F(TextureRegistrySharing, CachedTextureKeepsTheFilterItWasCreatedWith)
{
    const std::string path = WriteTGA("shader.tga");
    TextureFilter = 0;
    const int32_t first = LoadTexture(path);
    TextureFilter = 2;
    const int32_t again = LoadTexture(path);
    EXPECT_EQ(again, first);
    // MinFilter has bound the texture, so the level query below reads it. Mipmaps exist and
    // NEAREST stays, although the filter now asks for trilinear.
    EXPECT_EQ(MinFilter(again), GL_NEAREST);
    GLint levelOneWidth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &levelOneWidth);
    EXPECT_EQ(levelOneWidth, 1);
}

using TextureRegistryFailure = TextureGLTest;

TEST_F(TextureRegistryFailure, MissingFileIsRetriedAndRegisteredEachTime)
{
    const std::string path = dir.File("missing.jpg");
    // Each failed call reads the file again and appends its own entry, so two calls leave two
    // NoTexture entries and two boxes.
    EXPECT_EQ(LoadTexture(path), NoTexture);
    EXPECT_EQ(LoadTexture(path), NoTexture);
    EXPECT_EQ(messages.size(), 2u);
    ASSERT_EQ(TextureRegistry().size(), 2u);
    EXPECT_EQ(TextureRegistry()[1].name, path);
    EXPECT_EQ(TextureRegistry()[1].id, NoTexture);
}

TEST_F(TextureRegistryFailure, UnsupportedExtensionIsRegisteredAsMissingWithAMessage)
{
    // JPG content under a .webp name is still refused because of its extension.
    const std::string path = WriteJPG("photo.webp");
    EXPECT_EQ(LoadTexture(path), NoTexture);
    EXPECT_EQ(messages.size(), 1u);
    ASSERT_EQ(TextureRegistry().size(), 1u);
    EXPECT_EQ(TextureRegistry()[0].id, NoTexture);
}

TEST(TextureRegistryLookup, LastMatchingEntryWins)
{
    // There is no fixture here, so the test clears the shared registry before and after itself.
    ClearTextureRegistryForTests();
    RegisterTexture("a.jpg", 3);
    RegisterTexture("b.jpg", 4);
    RegisterTexture("a.jpg", 5);
    // Later registrations of a name win, and lookups match case exactly.
    EXPECT_EQ(FindTexture("a.jpg"), 5);
    EXPECT_EQ(FindTexture("A.jpg"), NoTexture);
    ClearTextureRegistryForTests();
}

using AlphaTexture = TextureGLTest;

TEST_F(AlphaTexture, IsNewOnEveryCallAndNotRegistered)
{
    const std::string colour = WriteJPG("ring-c.jpg");
    const std::string alpha = WriteJPG("ring-a.jpg");
    const int32_t first = LoadAlphaTexture(colour, alpha);
    const int32_t second = LoadAlphaTexture(colour, alpha);
    EXPECT_NE(first, NoTexture);
    EXPECT_NE(second, NoTexture);
    EXPECT_NE(first, second);
    EXPECT_TRUE(TextureRegistry().empty());
}

TEST_F(AlphaTexture, EitherFileFailingGivesNoTexture)
{
    const std::string colour = WriteJPG("ring-c.jpg");
    // The colour file exists; the missing alpha file alone sinks the load, and the one box names
    // it twice.
    EXPECT_EQ(LoadAlphaTexture(colour, dir.File("gone.jpg")), NoTexture);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second,
              "Couldn't load JPG - \"" + dir.File("gone.jpg") + "\": \"" + dir.File("gone.jpg") + "\" does not exist");
}
