/*
 * Builds two outputs side by side, the logged text and the argument list that runs. Each Add call
 * appends to both, so the calls must come in the order of the command. Only AddName and
 * AddEndOfSwitches depend on whether switches have ended.
 */
#include "KCommandLine.h"

std::wstring KCommandLine::Quoted(const std::wstring& name) {
    // Only a blank triggers quoting. A quote inside the name stays as it is, and this affects the
    // text only.
    if (name.find(L' ') == std::wstring::npos)
        return name;
    return L"\"" + name + L"\"";
}

void KCommandLine::AddCommand(const wchar_t* command) {
    m_strText += command;
    m_vecArgs.emplace_back(command);
}

void KCommandLine::AddSwitch(const wchar_t* name, const std::wstring& value, bool quoteValue) {
    m_strText += L' ';
    m_strText += name;
    m_strText += quoteValue ? Quoted(value) : value;
    // The switch and its value make one argument with no space between them: "-p" with "abc" gives
    // "-pabc".
    m_vecArgs.push_back(name + value);
}

void KCommandLine::AddName(const std::wstring& name) {
    m_strText += L' ';
    m_strText += Quoted(name);
    // Before the end of the switches the parser would read a leading "-" as a switch; "./"
    // names the same file without that meaning.
    if (!m_bSwitchesEnded && !name.empty() && name[0] == L'-')
        m_vecArgs.push_back(L"./" + name);
    else
        m_vecArgs.push_back(name);
}

void KCommandLine::AddRaw(const std::wstring& text, const std::wstring& argument) {
    m_strText += text;
    m_vecArgs.push_back(argument);
}

void KCommandLine::AddEndOfSwitches() {
    m_strText += L" --";
    EndSwitchesInArguments();
}

void KCommandLine::EndSwitchesInArguments() {
    // "--" is added to the arguments only once. Repeated calls keep one, while AddEndOfSwitches
    // still appends " --" to the text each time.
    if (!m_bSwitchesEnded)
        m_vecArgs.emplace_back(L"--");
    m_bSwitchesEnded = true;
}
