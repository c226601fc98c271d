/*
 * Checks the texts the update shows the user. Each fixed text is converted from UTF-8 with
 * Utf8ToGbk and must equal GBK bytes written out by hand. Each failure message, for both update
 * and tutorial, must be non-empty, convert exactly, and differ from the done messages.
 */
#include "update/update_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "text/codepage.h"

namespace corvane {
namespace {

// The shown texts, held to GBK bytes written out by hand.
TEST(UpdateTexts, AreTheExactGbkBytes) {
  // `actual` holds the program's text and `gbk` the bytes it must become. The welcome title is
  // plain ASCII, so its expected bytes are the text itself.
  struct Case {
    const char* what;
    Text actual;
    Text gbk;
  } const cases[] = {
      {"notice title", UpdateNoticeMessage().title, "\xB8\xFC\xD0\xC2\xCC\xE1\xCA\xBE"},
      {"notice body", UpdateNoticeMessage().body,
       "\xB7\xA2\xCF\xD6\xD0\xC2\xB0\xE6\xB1\xBE\xA3\xAC\xB3\xCC\xD0\xF2\xBD\xAB\xBD\xF8\xD0\xD0"
       "\xD7\xD4\xB6\xAF\xB8\xFC\xD0\xC2"},
      {"done title", UpdateDoneMessage().title, "\xB8\xFC\xD0\xC2\xCD\xEA\xB3\xC9"},
      {"done body", UpdateDoneMessage().body,
       "\xB8\xFC\xD0\xC2\xCD\xEA\xB3\xC9\xA3\xAC\xCE\xC4\xBC\xFE\xB1\xA3\xB4\xE6\xD4\xDA\xB1\xBE"
       "\xC8\xED\xBC\xFE\xB5\xC4\xB8\xF9\xC4\xBF\xC2\xBC"},
      {"welcome title", WelcomeTitle(), " Corvane V2.0"},
      {"downloading label", DownloadingLabelText(),
       "\xD5\xFD\xD4\xDA\xCF\xC2\xD4\xD8\xC7\xEB\xC9\xD4\xBA\xF2......"},
      {"tutorial label", TutorialLabelText(),
       "\xB5\xE3\xBB\xF7\xCF\xC2\xD4\xD8\xCA\xD3\xC6\xB5\xBD\xCC\xB3\xCC"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToGbk(c.actual).bytes(), c.gbk) << c.what;
  // The welcome title above reads V2.0, so changing kOwnVersion or that title alone breaks this
  // test.
  EXPECT_EQ(kOwnVersion, "2.0");
}

// Every failure has a message of its own kind, written only in characters GBK has.
TEST(UpdateTexts, FailureMessagesAreCompleteGbk) {
  // This list is kept by hand, so a failure kind left out of it goes unchecked.
  const UpdateFailure failures[] = {
      UpdateFailure::kNotConfigured,  UpdateFailure::kServerUnreachable,
      UpdateFailure::kNoVersionText,  UpdateFailure::kBadVersionText,
      UpdateFailure::kDownloadFailed, UpdateFailure::kWriteFailed,
  };
  for (const UpdateFailure failure : failures) {
    for (const UserMessage& m : {UpdateFailureMessage(failure), TutorialFailureMessage(failure)}) {
      EXPECT_FALSE(m.title.empty());
      EXPECT_FALSE(m.body.empty());
      // Streaming the body shows which message holds a character GBK lacks.
      EXPECT_TRUE(Utf8ToGbkExactly(m.title) && Utf8ToGbkExactly(m.body)) << m.body;
      EXPECT_NE(m, UpdateDoneMessage());
      EXPECT_NE(m, TutorialDoneMessage());
    }
  }
  // The loops only compare against the done messages, so these neighbouring failures are held
  // apart here.
  EXPECT_NE(UpdateFailureMessage(UpdateFailure::kNotConfigured),
            UpdateFailureMessage(UpdateFailure::kServerUnreachable));
  EXPECT_NE(UpdateFailureMessage(UpdateFailure::kDownloadFailed),
            UpdateFailureMessage(UpdateFailure::kWriteFailed));
}

}  // namespace
}  // namespace corvane
