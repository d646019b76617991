// Settings and records of the stand-in's shell calls: the special folders and
// the message box, which shows nothing and answers from a setting.
#pragma once

#include <string>

#include "wince/WinCE.h"

namespace wince {

class Shell {
public:
    static constexpr const char* kAnswerVariable = "IRONFALL_MESSAGE_BOX_ANSWER";

    // The answer of the next yes/no questions: IDYES or IDNO; 0 goes back to
    // $IRONFALL_MESSAGE_BOX_ANSWER ("yes" answers Yes), else No.
    static void setYesNoAnswer(int answer);
    static int yesNoAnswer();

    struct MessageBoxCall {
        HWND owner;
        std::u16string text;
        std::u16string caption;
        UINT type;
    };
    // The message boxes asked so far, and forgetting them.
    static int messageBoxCount();
    static MessageBoxCall lastMessageBox();
    static void clearMessageBoxes();
};

}  // namespace wince
