// What korvane answers to its command line before it starts.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/qt/CommandLine.h"
#include "support/CaseName.h"

namespace platform::qt {
namespace {

TEST(CommandLineTest, NoArgumentsStartTheProgram) {
  const CommandLineAnswer answer = AnswerArguments({});
  EXPECT_FALSE(answer.exitCode);
  EXPECT_EQ(answer.output + answer.error, "");
}

TEST(CommandLineTest, TheSessionManagersRestartStartsTheProgram) {
  const CommandLineAnswer answer = AnswerArguments({"-session", "10d2c3a4e5f6000170000000010_1_2"});
  EXPECT_FALSE(answer.exitCode);
  EXPECT_EQ(answer.output + answer.error, "");
}

TEST(CommandLineTest, HelpAndVersionPrintAndEndWithSuccess) {
  const CommandLineAnswer help = AnswerArguments({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.output.starts_with("Usage: korvane [--help | --version]\n")) << help.output;
  EXPECT_EQ(help.error, "");

  const CommandLineAnswer version = AnswerArguments({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output, "korvane " KORVANE_VERSION "\n");
  EXPECT_EQ(version.error, "");
}

struct RefusedCase {
  std::vector<std::string> arguments;
  const char* error;
};

// Names each case by its arguments in the test list.
void PrintTo(const RefusedCase& refused, std::ostream* out) {
  for (const std::string& argument : refused.arguments) *out << argument << ' ';
}

class RefusedCommandLineTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCommandLineTest, OneLineOnStandardErrorAndExitCodeTwo) {
  const CommandLineAnswer answer = AnswerArguments(GetParam().arguments);
  EXPECT_EQ(answer.exitCode, 2);
  EXPECT_EQ(answer.output, "");
  EXPECT_EQ(answer.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, RefusedCommandLineTest,
    testing::Values(
        RefusedCase{{"--bogus"}, "korvane: unknown option '--bogus'; try 'korvane --help'\n"},
        RefusedCase{{"-h"}, "korvane: unknown option '-h'; try 'korvane --help'\n"},
        RefusedCase{{"--help=x"}, "korvane: unknown option '--help=x'; try 'korvane --help'\n"},
        RefusedCase{{"picture.jpg"},
                    "korvane: unexpected argument 'picture.jpg'; try 'korvane --help'\n"},
        RefusedCase{{"-"}, "korvane: unexpected argument '-'; try 'korvane --help'\n"},
        RefusedCase{{"-session"},
                    "korvane: missing session id after '-session'; try 'korvane --help'\n"},
        RefusedCase{{"-session", "1", "picture.jpg"},
                    "korvane: unexpected argument 'picture.jpg'; try 'korvane --help'\n"},
        RefusedCase{{"--session", "1"},
                    "korvane: unknown option '--session'; try 'korvane --help'\n"}),
    [](const auto& info) {
      std::string arguments;
      for (const std::string& argument : info.param.arguments) arguments += argument + ' ';
      return CaseName(arguments, info.index);
    });

}  // namespace
}  // namespace platform::qt
