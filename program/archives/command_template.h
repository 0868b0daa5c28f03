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
// file (its stored name, directories included), %d %D %t %T the directory, %N name and
// extension, %n the name, %e the extension (with its dot), %% one '%'; '%' and any other
// character gives that character, a '%' at the end is dropped. Empty values are given as ''
// so the words of the template stay where they are.
std::string expand_template(const std::string& command, const std::string& archive,
                            const std::string& file, const std::string& directory);

// Runs `command` with /bin/sh -c and waits. With `discard_output` standard input, output
// and error are /dev/null; otherwise the command shares the terminal. Its exit status,
// 128 + the signal that killed it, or 127 when it could not be started.
int run_command(const std::string& command, bool discard_output);

}  // namespace satchel
