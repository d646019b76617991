/*
 * Checks that a language number selects the table of host messages and that lookups by index then
 * read from it. The selection is global and lasts until the next one, so each test selects before
 * it reads.
 */
#include "platform/host/HostMessages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HostMessages, ChosenByPrimaryLanguage) {
    struct Case {
        uint32_t language;
        std::u16string wait;
        std::u16string connect;
    } cases[] = {
        {0x09, u"Please wait", u"Do you want to connect to the Internet?"},
        {0x10, u"Please wait", u"Do you want to connect to the Internet?"},  // Italian: English
        {0x05, u"Please wait", u"Do you want to connect to the Internet?"},
        {0x07, u"Bitte warten", u"Möchtest du eine Internetverbindung herstellen?"},
        {0x0A, u"Aguarde", u"¿Quieres conectarte a internet"},
        {0x0C, u"Merci de patienter", u"Voulez-vous vous connecter à Internet?"},
        {0x16, u"Aguarde", u"Queres ligar-te à Internet?"},
    };
    // 0x0A and 0x16 share the wait text, so only the connect text tells these two tables apart.
    for (const Case& c : cases) {
        g_SelectHostMessages(c.language);
        EXPECT_EQ(std::u16string(g_GetHostMessage(6)), c.wait) << c.language;
        EXPECT_EQ(std::u16string(g_GetHostMessage(8)), c.connect) << c.language;
    }
}

TEST(HostMessages, IndexOutsideTheTableGivesNull) {
    g_SelectHostMessages(0x09);
    // Index 8 is still valid, 9 is the first beyond it. The result is the text "NULL" and not a
    // null pointer, so it can be made into a string unchecked.
    EXPECT_EQ(std::u16string(g_GetHostMessage(9)), u"NULL");
    EXPECT_EQ(std::u16string(g_GetHostMessage(-1)), u"NULL");
    EXPECT_EQ(std::u16string(g_GetHostMessage(2)), u"Notice");
}

}  // namespace
