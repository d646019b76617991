/*
 * Checks the special folder lookup and the message boxes, which return an answer without asking
 * anyone. The preset answer, the environment variable and the record of boxes outlast a single
 * call, so the test clears them first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "wince/Shell.h"
#include "wince/WinCE.h"

using wince::Shell;

namespace {

TEST(Shell, ProgramFilesFolder) {
    WCHAR path[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PROGRAM_FILES, FALSE));
    EXPECT_EQ(std::u16string(path), u"\\Program Files");
    // A folder id that is not supported makes the call return false.
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, 0x0005, FALSE));
}

TEST(Shell, YesNoQuestionAnswersNoUnlessTold) {
    unsetenv(Shell::kAnswerVariable);
    Shell::setYesNoAnswer(0);
    Shell::clearMessageBoxes();
    EXPECT_EQ(MessageBoxW(nullptr, u"Connect?", u"Title", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(Shell::messageBoxCount(), 1);
    EXPECT_EQ(Shell::lastMessageBox().text, u"Connect?");
    EXPECT_EQ(Shell::lastMessageBox().caption, u"Title");
    EXPECT_EQ(Shell::lastMessageBox().type, MB_YESNO | MB_ICONQUESTION);

    Shell::setYesNoAnswer(IDYES);
    EXPECT_EQ(MessageBoxW(nullptr, u"Connect?", nullptr, MB_YESNO), IDYES);
    Shell::setYesNoAnswer(0);

    // The variable can also supply the yes, here in capitals; an unknown word counts as no.
    setenv(Shell::kAnswerVariable, "YES", 1);
    EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_YESNO), IDYES);
    setenv(Shell::kAnswerVariable, "maybe", 1);
    EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_YESNO), IDNO);
    unsetenv(Shell::kAnswerVariable);

    EXPECT_EQ(MessageBoxW(nullptr, u"Note", nullptr, MB_OK), IDOK);
    // Counts the four questions and the plain note.
    EXPECT_EQ(Shell::messageBoxCount(), 5);
}

}  // namespace
