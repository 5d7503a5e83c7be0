/*
 * Runs filterKey over a table of key presses and compares the action it returns for each filter:
 * pass the key, drop it, or insert a space in its place. The cases share one loop, and each is
 * independent of the others.
 */
#include "settings/input_filter.h"

#include <gtest/gtest.h>

using namespace kadrel;

TEST(InputFilter, CharacterKeysAreFilteredDeleteAndPastePass)
{
    struct Case {
        InputFilter filter;
        int key;
        // The text a key press carries: Backspace and Ctrl+V carry a control character, Delete and
        // the arrows none. Digits drops Backspace but passes Delete, whereas TimeDigits passes
        // Backspace and turns other unwanted characters into a space.
        const char *text;
        KeyAction expected;
    } cases[] = {
        {InputFilter::Digits, Qt::Key_5, "5", KeyAction::Pass},
        {InputFilter::Digits, Qt::Key_A, "a", KeyAction::Drop},
        {InputFilter::Digits, Qt::Key_Backspace, "\b", KeyAction::Drop},
        {InputFilter::Digits, Qt::Key_Delete, "", KeyAction::Pass},
        {InputFilter::Digits, Qt::Key_V, "\x16", KeyAction::Pass}, // Ctrl+V
        {InputFilter::Digits, Qt::Key_Colon, ":", KeyAction::Drop},
        {InputFilter::TimeDigits, Qt::Key_Colon, ":", KeyAction::Pass},
        {InputFilter::TimeDigits, Qt::Key_Backspace, "\b", KeyAction::Pass},
        {InputFilter::TimeDigits, Qt::Key_A, "a", KeyAction::InsertSpace},
        {InputFilter::TimeDigits, Qt::Key_Period, ".", KeyAction::InsertSpace},
        {InputFilter::TimeDigits, Qt::Key_Left, "", KeyAction::Pass},
        {InputFilter::None, Qt::Key_A, "a", KeyAction::Pass},
        {InputFilter::NameCharacters, Qt::Key_A, "A", KeyAction::Pass},
        {InputFilter::NameCharacters, Qt::Key_Minus, "-", KeyAction::Pass},
        {InputFilter::NameCharacters, Qt::Key_Underscore, "_", KeyAction::Pass},
        {InputFilter::NameCharacters, Qt::Key_Backspace, "\b", KeyAction::Pass},
        {InputFilter::NameCharacters, Qt::Key_Space, " ", KeyAction::Drop},
        {InputFilter::NameCharacters, Qt::Key_Slash, "/", KeyAction::Drop},
        {InputFilter::NameCharacters, Qt::Key_Period, ".", KeyAction::Drop},
    };
    // All cases fail on the same source line, so the text and key code are printed to tell which
    // one it was.
    for (const Case &c : cases)
        EXPECT_EQ(filterKey(c.filter, c.key, QString::fromLatin1(c.text)), c.expected) << c.text << " " << c.key;
}
