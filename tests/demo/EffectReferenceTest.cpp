/*
 * Keeps the effect reference in step with the catalogue. The checked-in docs/effects.md must equal
 * the text EffectReferenceMarkdown generates. Every catalogue entry needs its own description
 * whose parameter rows are complete and unique. The per-effect text is checked by exact
 * substrings, so they fix its layout. The files are read from QV_SOURCE_DIR.
 */
#include "demo/EffectCatalogue.h"
#include "demo/EffectDescription.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {
std::string ReadSourceFile(const std::string& relative)
{
    // Binary mode compares line endings byte for byte; a file that cannot be opened gives an empty
    // string, which then fails the comparison.
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(EffectReference, DocsFileIsCurrent)
{
    // The comparison is exact, so any differing byte, a trailing newline included, makes the file
    // stale.
    EXPECT_EQ(ReadSourceFile("docs/effects.md"), EffectReferenceMarkdown(EffectDescriptions()))
        << "docs/effects.md is stale: run build/quorvane --effects-markdown > docs/effects.md";
}

TEST(EffectReference, EveryCatalogueNameHasItsOwnWellFormedDescription)
{
    for (const TCatalogueEntry& entry : EffectCatalogue()) {
        SCOPED_TRACE(entry.name);
        // ASSERT_NE returns from the whole test, not just this entry, before the null description
        // is dereferenced.
        ASSERT_NE(entry.description, nullptr);
        EXPECT_STREQ(entry.description->name, entry.name);
        EXPECT_STRNE(entry.description->summary, "");
        // seen is rebuilt for each entry: two effects may share a field, but one effect may not
        // list a field twice.
        std::set<std::string> seen;
        for (const TParameterInfo& parameter : entry.description->parameters) {
            EXPECT_TRUE(IsParameterKeyword(parameter.field)) << parameter.field;
            EXPECT_TRUE(seen.insert(parameter.field).second) << parameter.field << " twice";
            EXPECT_STRNE(parameter.meaning, "");
            EXPECT_STRNE(parameter.defaultValue, "");
            EXPECT_STRNE(parameter.range, "");
        }
    }
}

TEST(EffectReference, OneEffectsTextNamesItsParametersInputsAndFiles)
{
    const TEffectDescription* colour = FindEffectDescription("plaincolor");
    ASSERT_NE(colour, nullptr);
    const std::string text = EffectReferenceText(*colour);
    // The layout is two spaces, the field keyword and padding to six columns, then the details
    // line indented six spaces, with the default, the range and the keyed track.
    EXPECT_NE(text.find("  E   red\n      default 255; 0 to 255; follows @track\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  W   width, to the right of X\n      overlay pixels; default 800"), std::string::npos);
    EXPECT_NE(text.find("Files: none\n"), std::string::npos);

    const std::string particles = EffectReferenceText(*FindEffectDescription("particles"));
    EXPECT_NE(particles.find("  E   number of particles\n      default 0 (nothing drawn); 0 to a few thousand; fixed "
                             "at load\n"),
              std::string::npos)
        << particles;
    // A file parameter says "file;", marks a missing default as required, and lists the accepted
    // picture formats.
    EXPECT_NE(particles.find("  A   the sprite picture, added to the frame\n      file; default none: required; BMP, "
                             "JPG, PNG or TGA file\n"),
              std::string::npos);

    const std::string room = EffectReferenceText(*FindEffectDescription("quorvane::room"));
    EXPECT_NE(room.find("Parameters: none\n"), std::string::npos) << room;
    EXPECT_NE(room.find("Files: rom5.3ds, shader.jpg"), std::string::npos);
    EXPECT_NE(room.find("Inputs: input 0 shakes the camera\n"), std::string::npos);
    // Lookup matches the exact name, so the spelling "plaincolour" finds nothing.
    EXPECT_EQ(FindEffectDescription("plaincolour"), nullptr);
}
}  // namespace
