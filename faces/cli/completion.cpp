/*
 * Turns a CLI11 command line into plain structs and prints those as a bash or a zsh completion
 * script. completionCommands comes first: it walks the subcommands and reads each option text as
 * fixed words, file extensions or nothing to complete. bashCompletion and zshCompletion each take
 * its result and build their script as one string, through helpers that share no state. What the
 * shells offer thus follows from the wording of the option texts, so a changed text can change the
 * completions.
 */
#include "faces/cli/completion.h"

#include <algorithm>
#include <cctype>

namespace korva {

namespace {

// Keeps empty pieces: "a||b" gives "a", "" and "b". Even an empty text gives one piece, so
// valuesOf never runs its all_of over nothing, which would be true.
std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t to = text.find(at); to != std::string::npos; to = text.find(at, from)) {
    parts.push_back(text.substr(from, to - from));
    from = to + 1;
  }
  parts.push_back(text.substr(from));
  return parts;
}

// Capitals and dots mark a placeholder: "utf-8" passes, "N" and "PROG.BAS" do not.
bool isValueWord(const std::string& word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return std::islower(static_cast<unsigned char>(c)) ||
           std::isdigit(static_cast<unsigned char>(c)) || c == '-';
  });
}

// The option text that names the checks.
constexpr const char* kCheckNamesText = "NAME,...";

// What an option text says may stand there: "a|b|c" those words,
// "FILE" any file, "PROG.BAS|-" programs, "N" nothing to complete.
CompletionValues valuesOf(const std::string& text, const std::vector<std::string>& checkNames) {
  CompletionValues values;
  // Compared whole and first, since the rules below would cut this text to "NAME," and find
  // nothing to offer.
  if (text == kCheckNamesText) {
    values.words = checkNames;
    values.list = true;
    return values;
  }
  std::vector<std::string> parts = split(text, '|');
  // One placeholder among the parts sends the whole text on to the file rules: in "PROG.BAS|-" the
  // hyphen alone would pass as a word.
  if (std::all_of(parts.begin(), parts.end(), isValueWord)) {
    values.words = parts;
    return values;
  }
  for (std::string part : parts) {
    // The dots of a repeated argument go before the extension is sought. In "PROG.BAS..." rfind
    // would otherwise stop at the last dot, with nothing after it; cut to "PROG.BAS", the dot is
    // at 4 and the extension is "BAS".
    if (part.size() > 3 && part.compare(part.size() - 3, 3, "...") == 0) {
      part.resize(part.size() - 3);
    }
    size_t dot = part.rfind('.');
    if (part == "FILE") values.files = true;
    if (dot != std::string::npos && dot + 1 < part.size()) {
      values.files = true;
      values.extensions.push_back(part.substr(dot + 1));
    }
  }
  return values;
}

CompletionOption optionOf(const CLI::Option& option, const std::vector<std::string>& checkNames) {
  CompletionOption out;
  // CLI11 gives the names without their dashes, and the scripts compare them with words as typed.
  for (const std::string& s : option.get_snames()) out.names.push_back("-" + s);
  for (const std::string& l : option.get_lnames()) out.names.push_back("--" + l);
  out.description = option.get_description();
  // A flag expects no value, so its text is not read and `values` stays empty.
  out.takesValue = option.get_expected_max() > 0;
  if (out.takesValue) out.values = valuesOf(option.get_option_text(), checkNames);
  return out;
}

std::string joined(const std::vector<std::string>& words, const std::string& between) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : between) + w;
  return out;
}

// "BAS" -> "[Bb][Aa][Ss]": a file name pattern in any case.
std::string anyCase(const std::string& extension) {
  std::string pattern;
  for (char c : extension) {
    auto u = static_cast<unsigned char>(c);
    // Digits and signs have no case and stand for themselves: "B4" gives "[Bb]4".
    if (!std::isalpha(u)) {
      pattern += c;
      continue;
    }
    pattern += std::string("[") + static_cast<char>(std::toupper(u)) +
               static_cast<char>(std::tolower(u)) + "]";
  }
  return pattern;
}

// --- bash -------------------------------------------------------------------

// The bash lines that fill COMPREPLY with `values` for the word in $cur.
std::string bashValues(const CompletionValues& values, const std::string& indent) {
  if (!values.words.empty() && values.list) {
    return indent + "__korvatex_words \"" + joined(values.words, " ") + "\"\n";
  }
  if (!values.words.empty()) {
    return indent + "COMPREPLY=($(compgen -W \"" + joined(values.words, " ") + "\" -- \"$cur\"))\n";
  }
  if (!values.files) return indent + "COMPREPLY=()\n";
  std::string patterns;
  for (const std::string& e : values.extensions) patterns += " '*." + anyCase(e) + "'";
  return indent + "__korvatex_files" + patterns + "\n";
}

std::vector<std::string> optionNames(const CompletionCommand& command, bool withValue) {
  std::vector<std::string> names;
  for (const CompletionOption& o : command.options) {
    if (withValue && !o.takesValue) continue;
    names.insert(names.end(), o.names.begin(), o.names.end());
  }
  return names;
}

// The order of the generated tests matters: a value after an option is settled first and returns,
// then a word that begins with a dash, and only then are positionals counted. The function reads
// cur, prev and positionals, which are locals of its caller _korvatex.
std::string bashCommand(const CompletionCommand& command) {
  std::string text = "_korvatex_" + command.name + "() {\n  case $prev in\n";
  for (const CompletionOption& o : command.options) {
    if (!o.takesValue) continue;
    text += "    " + joined(o.names, "|") + ")\n" + bashValues(o.values, "      ") +
            "      return\n      ;;\n";
  }
  text += "  esac\n  if [[ $cur == -* ]]; then\n    COMPREPLY=($(compgen -W \"" +
          joined(optionNames(command, false), " ") + "\" -- \"$cur\"))\n    return\n  fi\n";
  text += "  __korvatex_positionals \"" + joined(optionNames(command, true), " ") + "\"\n";
  text += "  case $positionals in\n";
  for (size_t i = 0; i < command.positionals.size(); ++i) {
    // The labels are the number of positionals already typed, from 0. The last is "*", so it also
    // serves every further word: two positionals give "0)" and "*)".
    bool last = i + 1 == command.positionals.size();
    text += "    " + (last ? std::string("*") : std::to_string(i)) + ")\n" +
            bashValues(command.positionals[i], "      ") + "      ;;\n";
  }
  return text + "  esac\n}\n\n";
}

// For "a,b" in $cur, __korvatex_words completes "b" and puts "a," back in front; nospace lets
// another comma follow. __korvatex_files splits at newlines alone, so names with spaces stay
// whole. __korvatex_positionals starts at word 2, after program and command: in "-o x A.BAS" it
// steps over "-o" and "x" and counts A.BAS, and it steps over "=" too where bash has split the
// word there.
const char* const kBashHelpers =
    R"(# The words of a comma-separated list: the names after the last comma.
__korvatex_words() {
  local before=""
  [[ $cur == *,* ]] && before=${cur%,*},
  COMPREPLY=($(compgen -P "$before" -W "$1" -- "${cur##*,}"))
  compopt -o nospace 2>/dev/null
}

# Directories, and the files of these patterns (any file without one).
__korvatex_files() {
  local IFS=$'\n' pattern
  if [ $# -eq 0 ]; then
    COMPREPLY=($(compgen -f -- "$cur"))
    return
  fi
  COMPREPLY=($(compgen -d -- "$cur"))
  for pattern; do
    COMPREPLY+=($(compgen -f -X "!$pattern" -- "$cur"))
  done
}

# How many positional words stand before the current one; $1 the options
# that take a value (given as the next word or after "=").
__korvatex_positionals() {
  local i word
  positionals=0
  for ((i = 2; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ " $1 " == *" $word "* ]]; then
      [ "${COMP_WORDS[i+1]}" = "=" ] && ((i++))
      ((i++))
    elif [[ $word == -* || $word == "=" ]]; then
      [ "${COMP_WORDS[i+1]}" = "=" ] && ((i += 2))
    else
      ((positionals++))
    fi
  done
}

)";

// --- zsh --------------------------------------------------------------------

// A description as zsh shows it: its first part, without brackets or quotes.
std::string zshText(const std::string& description) {
  std::string text = description.substr(0, description.find(" ("));
  for (char& c : text) {
    if (c == '[') c = '(';
    if (c == ']') c = ')';
    if (c == '\'' || c == ':' || c == '\\') c = ' ';
  }
  return text;
}

// A single space tells _arguments that a value is needed but has no matches. In the file pattern
// (#i) ignores case and (-.) keeps plain files, links to them included: REF and BAS give
// "*.(#i)(ref|bas)(-.)".
std::string zshAction(const CompletionValues& values) {
  if (!values.words.empty() && values.list)
    return "_sequence compadd - " + joined(values.words, " ");
  if (!values.words.empty()) return "(" + joined(values.words, " ") + ")";
  if (!values.files) return " ";
  if (values.extensions.empty()) return "_files";
  std::vector<std::string> lower;
  for (std::string e : values.extensions) {
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    lower.push_back(e);
  }
  return "_files -g \"*.(#i)(" + joined(lower, "|") + ")(-.)\"";
}

// Writes one spec for each name. The list in parentheses holds all the option's names, so once one
// is typed zsh offers none of them again.
std::string zshOption(const CompletionOption& o) {
  std::string exclusive = o.names.size() > 1 ? "(" + joined(o.names, " ") + ")" : "";
  std::string text;
  for (const std::string& name : o.names) {
    // The "=" lets zsh take the value after an equals sign or as the next word; short names take
    // no such form.
    bool longValue = o.takesValue && name.rfind("--", 0) == 0;
    text +=
        "    '" + exclusive + name + (longValue ? "=" : "") + "[" + zshText(o.description) + "]";
    if (o.takesValue) text += ":value:" + zshAction(o.values);
    text += "' \\\n";
  }
  return text;
}

// Positionals count from 1 here, not from 0 as in bash. Every spec ends in a backslash, so the
// closing ";;" continues the same command line and ends it.
std::string zshCommand(const CompletionCommand& command) {
  std::string text = "  " + command.name + ")\n    _arguments -s \\\n";
  for (const CompletionOption& o : command.options) text += zshOption(o);
  for (size_t i = 0; i < command.positionals.size(); ++i) {
    bool last = i + 1 == command.positionals.size();
    text += "    '" + (last ? std::string("*") : std::to_string(i + 1)) +
            ":argument:" + zshAction(command.positionals[i]) + "' \\\n";
  }
  return text + "    ;;\n";
}

}  // namespace

std::string bashCompletion(const std::vector<CompletionCommand>& commands) {
  std::string text = "# bash completion of korvatex, made by its build from its command line.\n\n";
  text += kBashHelpers;
  std::vector<std::string> names;
  for (const CompletionCommand& c : commands) {
    text += bashCommand(c);
    names.push_back(c.name);
  }
  // For "--charset=pc" bash gives three words. At "=" the current word counts as empty; at "pc"
  // the previous word is "=", so prev is taken from two back and is "--charset" again, as the case
  // on $prev needs.
  text +=
      "_korvatex() {\n  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} "
      "positionals\n"
      "  # bash splits --option=value at the \"=\".\n"
      "  if [ \"$cur\" = \"=\" ]; then\n    cur=\"\"\n"
      "  elif [ \"$prev\" = \"=\" ]; then\n    prev=${COMP_WORDS[COMP_CWORD-2]}\n  fi\n"
      "  if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
      "    COMPREPLY=($(compgen -W \"" +
      joined(names, " ") +
      " --help --version\" -- \"$cur\"))\n    return\n  fi\n"
      "  case ${COMP_WORDS[1]} in\n";
  for (const std::string& n : names) text += "    " + n + ") _korvatex_" + n + " ;;\n";
  text += "  esac\n}\n\ncomplete -o filenames -F _korvatex korvatex\n";
  return text;
}

// "#compdef" has to stay the first line, where compinit looks for it. The last line calls the
// function because zsh runs the file's body at the first completion.
std::string zshCompletion(const std::vector<CompletionCommand>& commands) {
  std::string text =
      "#compdef korvatex\n# zsh completion of korvatex, made by its build from its command "
      "line.\n\n_korvatex() {\n  local -a commands\n  commands=(\n";
  for (const CompletionCommand& c : commands) {
    text += "    '" + c.name + ":" + zshText(c.description) + "'\n";
  }
  // The command is saved before the shift. Dropping the program name and lowering CURRENT with it
  // makes the command word 1, so _arguments counts the positionals after it.
  text +=
      "  )\n  if (( CURRENT == 2 )); then\n"
      "    _describe -t commands 'korvatex command' commands\n"
      "    compadd -- --help --version\n    return\n  fi\n"
      "  local command=$words[2]\n  shift words\n  (( CURRENT-- ))\n  case $command in\n";
  for (const CompletionCommand& c : commands) text += zshCommand(c);
  return text + "  esac\n}\n\n_korvatex \"$@\"\n";
}

std::vector<CompletionCommand> completionCommands(const CLI::App& app,
                                                  const std::vector<std::string>& checkNames) {
  std::vector<CompletionCommand> commands;
  // The filter is needed: without one CLI11 returns the subcommands that were parsed, and here
  // nothing has been.
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    CompletionCommand command{sub->get_name(), sub->get_description(), {}, {}};
    for (const CLI::Option* option : sub->get_options()) {
      // Positionals keep the order of their definition, which both scripts turn into positions.
      if (option->nonpositional()) {
        command.options.push_back(optionOf(*option, checkNames));
      } else {
        command.positionals.push_back(valuesOf(option->get_option_text(), checkNames));
      }
    }
    commands.push_back(std::move(command));
  }
  return commands;
}

}  // namespace korva
