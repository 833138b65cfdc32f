#include "demo/TSDemo.h"
#include "support/FakeHost.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Script text as other programs write it: a byte-order mark.
struct TTextCase {
    const char* name;
    std::string script;
    int32_t resolutionX;
    int line;             // of the one warning, 0 for none
    std::string warning;  // its message
};

void PrintTo(const TTextCase& c, std::ostream* os)
{
    *os << c.name;
}

struct ScriptText : testing::TestWithParam<TTextCase> {
    TFakeHost host;
    TSDemo demo{host};
    TMessageCapture boxes;
};

const TTextCase TextCases[] = {
    {"ByteOrderMarkBeforeTheFirstKeyword", "\xEF\xBB\xBFRESOLUTIONX 800\n", 800, 0, ""},
    {"ByteOrderMarkLaterIsText", "RESOLUTIONY 600\n\xEF\xBB\xBFRESOLUTIONX 800\n", 640, 2,
     "unknown keyword \xEF\xBB\xBFRESOLUTIONX, the line is ignored; did you mean RESOLUTIONX?"},
};

TEST_P(ScriptText, ReadsAsItsAuthorMeantOrSaysWhy)
{
    const TTextCase& c = GetParam();
    demo.ExecuteScriptText(c.script);
    EXPECT_EQ(demo.Settings.ResolutionX, c.resolutionX);
    if (c.line == 0) {
        EXPECT_TRUE(demo.Warnings().empty());
        return;
    }
    ASSERT_EQ(demo.Warnings().size(), 1u);
    EXPECT_EQ(demo.Warnings()[0].line, c.line);
    EXPECT_EQ(demo.Warnings()[0].message, c.warning);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptText, testing::ValuesIn(TextCases),
                         [](const testing::TestParamInfo<TTextCase>& info) { return info.param.name; });

TEST(ScriptTextFile, ByteOrderMarkIsSkippedInAFile)
{
    const TTempDir dir;
    const std::string bom = "\xEF\xBB\xBFRESOLUTIONX 800\n";
    const std::string path = dir.Write("bom.qvn", std::as_bytes(std::span(bom.data(), bom.size())));
    TFakeHost host;
    TSDemo demo{host};
    demo.ReadScript(path);
    EXPECT_EQ(demo.Settings.ResolutionX, 800);
}

}  // namespace
