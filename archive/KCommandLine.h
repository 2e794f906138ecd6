// A 7-Zip command line in its two forms: the text the engine's splitter would read, and the
// argument list the runner hands to the engine's parser.
//
// The text follows the engine's quoting convention (a name with a blank is enclosed in double
// quotes, nothing else is escaped), so it can be logged and compared. The argument list is what
// runs: every name and password is exactly one argument there, whatever it contains, so a tab,
// a quote or a leading "-" in a name can never become syntax.
#pragma once

#include <string>
#include <vector>

class KCommandLine {
public:
    // The command word ("a", "x", "l", ...); starts the line.
    void AddCommand(const wchar_t* command);
    // A switch with its value in one argument: " -p" + value, " -o" + value, " -mx5".
    // When quoteValue is set, a value holding a blank is quoted in the text.
    void AddSwitch(const wchar_t* name, const std::wstring& value = {}, bool quoteValue = false);
    // A path or entry name by the argument rule.
    void AddName(const std::wstring& name);
    // Text added as it stands, for converters that format their own line; args as given.
    void AddRaw(const std::wstring& text, const std::wstring& argument);
    // " --": everything after it is a name.
    void AddEndOfSwitches();
    // Ends switch parsing in the argument list only, for lines whose text has no " --".
    void EndSwitchesInArguments();

    bool IsEmpty() const { return m_vecArgs.empty(); }
    const std::wstring& Text() const { return m_strText; }
    const std::vector<std::wstring>& Arguments() const { return m_vecArgs; }

    static std::wstring Quoted(const std::wstring& name);

private:
    std::wstring m_strText;
    std::vector<std::wstring> m_vecArgs;
    bool m_bSwitchesEnded = false;
};
