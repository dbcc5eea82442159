/*
 * Checks that HasCmdSwitch finds a whole name in any letter case behind "-", "--" or "/", in the
 * given arguments or, without a list, in the program's own.
 */
#include "core/cmdline.h"

#include <gtest/gtest.h>

TEST(CmdLine, SwitchForms)
{
    struct Case { QString arg; bool expected; };
    const Case cases[] = {
        {"--min", true}, {"/Min", true}, {"-MIN", true},
        {"min", false}, {"---MIN", false}, {"//min", false}, {"-/min", false},
        {"--mini", false}, {"/", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasCmdSwitch("MIN", QStringList{c.arg}), c.expected) << c.arg.toStdString();
}

TEST(CmdLine, FirstMatchAmongSeveralArguments)
{
    // The plain file name must be passed over without ending the search.
    const QStringList args{"file.txt", "-NOSPLASH", "--hvm_restart"};
    EXPECT_TRUE(HasCmdSwitch("HVM_RESTART", args));
    EXPECT_TRUE(HasCmdSwitch("nosplash", args));
    EXPECT_FALSE(HasCmdSwitch("MIN", args));
    EXPECT_FALSE(HasCmdSwitch("MIN", QStringList{}));
}

TEST(CmdLine, OwnCommandLine)
{
    // The test program runs without such a switch.
    EXPECT_FALSE(HasCmdSwitch("HVM_NO_SUCH_SWITCH"));
}
