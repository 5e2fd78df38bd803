#include <gtest/gtest.h>

#include "app/DfmReader.h"
#include "app/SysUtils.h"

namespace {

TEST(DfmReader, ReadsNestedObjectsWithEveryKindOfValue) {
  TDfmObject form = ReadDfm(R"(object Form1: TForm1
  Left = -3
  Caption = 'It''s'#33
  Position = poScreenCenter
  Font.Style = [fsBold, fsUnderline]
  BorderIcons = []
  object Menu: TPopupMenu
    object Item: TMenuItem
      Caption = '-'
    end
  end
end
)");
  EXPECT_EQ(form.name, "Form1");
  EXPECT_EQ(form.className, "TForm1");
  ASSERT_EQ(form.properties.size(), 5u);
  EXPECT_EQ(form.properties[0].value.AsInteger(), -3);
  EXPECT_EQ(form.properties[1].value.Text(), "It's!");
  EXPECT_TRUE(form.properties[2].value.IsIdentifier());
  EXPECT_EQ(form.properties[3].name, "Font.Style");
  EXPECT_TRUE(form.properties[3].value.Contains("fsUnderline"));
  EXPECT_TRUE(form.properties[4].value.IsSet());
  EXPECT_TRUE(form.properties[4].value.Items().empty());
  ASSERT_EQ(form.children.size(), 1u);
  ASSERT_EQ(form.children[0].children.size(), 1u);
  EXPECT_EQ(form.children[0].children[0].properties[0].value.Text(), "-");
}

TEST(DfmReader, MalformedTextNamesTheLine) {
  const char* cases[] = {
      "object A: TA\n  Caption = 'open\nend\n",
      "object A: TA\n  Left =\nend\n",
      "object A: TA\n  Left = 1\n",
      "object A: TA\nend\nend\n",
  };
  for (const char* text : cases) {
    try {
      ReadDfm(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const EReadError& e) {
      EXPECT_NE(e.Message().find("line "), std::string::npos) << e.Message();
    }
  }
}

}  // namespace
