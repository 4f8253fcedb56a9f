/*
 * Checks the script messages in both directions. Each row pairs a message constant with its text
 * in UTF-8, and the loop decodes the bytes and encodes the text, so a wrong escape shows up next
 * to a readable string. The table is written out by hand: a message is covered once it has a row
 * here.
 */
#include "script/messages.h"

#include <gtest/gtest.h>

#include "base/text_encoding.h"

namespace tsumugi {
namespace {

// The escapes must be exactly the CP932 form of the texts the engine has always shown.
TEST(MessagesTest, AreTheShiftJisBytesOfTheirTexts) {
  struct Message {
    const char* bytes;
    const char* utf8;
  };
  const Message cases[] = {
      {messages::kUnknownCommand, "存在しないコマンドを指定しました"},
      {messages::kUnknownVariable, "存在しない変数を指定しました"},
      {messages::kAssignToUnknownVariable, "存在しない変数に代入しようとしました"},
      {messages::kSubJumpToOtherFile,
       "「.sub」でのジャンプ先で他のファイルへジャンプしようとしました"},
      {messages::kJmpFailed, "「.jmp」に失敗しました"},
      {messages::kSubFailed, "「.sub」に失敗しました"},
      {messages::kInvalidSubExit, "無効な「.sub exit」です"},
      {messages::kSubExitFailed, "「.sub exit」に失敗しました"},
      {messages::kCasWithoutEnd, "「.cas」の終わりの「.」がないままファイル終端に達しました"},
      {messages::kBlockWithoutEnd, "「.」がないままファイル終端に達しました"},
      {messages::kUndefinedVariableArgument, "未定義の変数を引数に指定しました"},
      {messages::kInvalidScenario, "無効なシナリオフォルダまたはシナリオファイルを指定しました"},
      {messages::kStartNotRunnable, "startが実行できません"},
      {messages::kAskFullScreen, "フルスクリーン表示しますか？"},
      {messages::kRestartMayHelp, "再起動すれば直る可能性があります。"},
      {messages::kCreateWindowFailed, "CreateWindowに失敗"},
      {messages::kSaveFailed, "セーブに失敗しました"},
      {messages::kLoadFailed, "ロードに失敗しました"},
  };
  for (const Message& m : cases) {
    // Decoding alone would accept a second CP932 form of the same character; encoding the text
    // back pins the exact bytes.
    EXPECT_EQ(Cp932ToUtf8(m.bytes), m.utf8);
    EXPECT_EQ(Utf8ToCp932(m.utf8), m.bytes);
  }
}

}  // namespace
}  // namespace tsumugi
