/*
 * Tests the message-box helpers. generalErrorText appends a dot only when the last byte, compared
 * unsigned, sorts after "."; showGeneralError goes through the prompts seam that a ScriptedPrompts
 * records while it exists. Without a seam, every question gets its escape answer.
 */
#include "core/base/Prompts.h"

#include <gtest/gtest.h>

#include "support/ScriptedPrompts.h"

using namespace sifterly;

namespace {

TEST(Prompts, GeneralErrorAppendsADotAfterBytesThatSortAfterIt) {
  EXPECT_EQ(generalErrorText("Cannot open file /x/y.sfy"), "Cannot open file /x/y.sfy.");
  EXPECT_EQ(generalErrorText("Done."), "Done.");
  EXPECT_EQ(generalErrorText("Really!"), "Really!");  // "!" sorts before "."
  EXPECT_EQ(generalErrorText("x\xe9"), "x\xe9.");     // bytes compare unsigned
  EXPECT_EQ(generalErrorText(""), "");
}

TEST(Prompts, GeneralErrorBoxIsTitledSifterlyWithOneOkButton) {
  test::ScriptedPrompts p;
  // Queues the answer that the one box will get; p records each box that is asked for in asked.
  p.answerMessage(MsgAnswer::Ok);
  showGeneralError("Line too long on line 3");
  ASSERT_EQ(p.asked.size(), 1u);
  EXPECT_EQ(p.asked[0].message.caption, "Sifterly");
  EXPECT_EQ(p.asked[0].message.text, "Line too long on line 3.");
  EXPECT_EQ(p.asked[0].message.icon, MsgIcon::Error);
  EXPECT_EQ(p.asked[0].message.buttons, MsgButtons::Ok);
}

TEST(Prompts, WithoutAnInstalledSeamEveryQuestionGetsTheEscapeAnswer) {
  // The escape answer is No for a Yes/No box and Cancel when Cancel is offered, and inputBox gives
  // no value.
  EXPECT_EQ(prompts().message({"Clear list?", "Confirm", MsgIcon::Question, MsgButtons::YesNo}),
            MsgAnswer::No);
  EXPECT_EQ(prompts().message({"x", "Warning", MsgIcon::Warning, MsgButtons::YesNoCancel}),
            MsgAnswer::Cancel);
  EXPECT_FALSE(prompts().inputBox("Tag", "Enter tag", "", 255));
}

}  // namespace
