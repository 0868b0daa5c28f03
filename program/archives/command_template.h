// Outside commands: templates with placeholders expanded to shell-quoted values, run through
// /bin/sh.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace satchel {

// The longest command that is run; a longer expansion is refused, never cut.
constexpr std::size_t kCommandLimit = 1023;
// A command that could not be started, and one that was refused before starting.
constexpr int kCommandNotStarted = 127;

// `value` in single quotes for the shell, each embedded quote written as '\''.
std::string shell_quote(const std::string& value);

// The template with its placeholders replaced by quoted values: %a %A the archive, %f %F the
// file, %d %D %t %T the directory, %N name and extension, %n the name, %e the extension (with
// its dot), %% one '%'; '%' and any other character gives that character, a '%' at the end is
// dropped. Empty values are given as '' so the words of the template stay where they are.
// The archive, the directory and the file are paths: one that starts with '-' is given as
// "./-..." so that no command reads it as an option.
std::string expand_template(const std::string& command, const std::string& archive,
                            const std::string& file, const std::string& directory);

// The same for an archiver, where %f %F %N %n name a stored member (`member`, directories
// included). A member name that starts with '-' is given as it is after a "--" word of the
// template, to unzip (which has no end of options but reads every name as a pattern) as
// "[-]...", and to lha (which reads options only from its first word) as it is; any other
// command would read it as an option: nullopt, nothing may run.
std::optional<std::string> expand_archiver_template(const std::string& command,
                                                    const std::string& archive,
                                                    const std::string& member,
                                                    const std::string& directory);

// How an outside command meets the terminal.
enum class CommandTerminal {
  kShared,    // runs on the terminal, as the viewer must
  kDetached,  // a session of its own without a controlling terminal; standard input, output
              // and error are /dev/null, so nothing can prompt and wait
};

// Runs `command` with /bin/sh -c and waits. Its exit status, 128 + the signal that killed it,
// or 127 when it could not be started. While a kShared command runs, SIGINT and SIGQUIT are
// ignored here: Ctrl-C and Ctrl-\ belong to the command.
int run_command(const std::string& command, CommandTerminal terminal);

}  // namespace satchel
