#include "LogCategoryNames.h"

#include <QStringList>
#include <QtGlobal>

namespace platform {

namespace {

constexpr char kRulesVariable[] = "QT_LOGGING_RULES";

struct Renamed {
    QLatin1String former;
    QLatin1String current;
};

// "qorvex.archive" itself lives on for the engine's own lines, which it has always carried.
constexpr Renamed kRenamed[] = {
    {QLatin1String("qorvex.workflows.translations"), QLatin1String("qorvex.platform.translations")},
    {QLatin1String("qorvex.workflows.progress"), QLatin1String("qorvex.shell.progress")},
    {QLatin1String("qorvex.workflows.requests"), QLatin1String("qorvex.shell.requests")},
    {QLatin1String("qorvex.workflows.dialogs"), QLatin1String("qorvex.shell.dialogs")},
    {QLatin1String("qorvex.launch"), QLatin1String("qorvex.shell.launch")},
    {QLatin1String("qorvex.settings"), QLatin1String("qorvex.shell.settings")},
    {QLatin1String("qorvex.reporting"), QLatin1String("qorvex.service.reporting")},
    {QLatin1String("qorvex.archive"), QLatin1String("qorvex.fronts")},
    {QLatin1String("qorvex.archive.list"), QLatin1String("qorvex.fronts.list")},
};

constexpr QLatin1String kLevels[] = {QLatin1String(".debug"), QLatin1String(".info"),
                                     QLatin1String(".warning"), QLatin1String(".critical")};

// Qt's patterns: a name, with "*" standing for any text at its start, its end or both.
bool matches(QStringView pattern, QLatin1String category) {
    if (pattern == u"*")
        return true;
    const bool anyStart = pattern.startsWith(u'*');
    const bool anyEnd = pattern.endsWith(u'*');
    const QStringView core = pattern.sliced(anyStart, pattern.size() - anyStart - anyEnd);
    if (anyStart && anyEnd)
        return category.contains(core);
    if (anyStart)
        return category.endsWith(core);
    if (anyEnd)
        return category.startsWith(core);
    return category.compare(core) == 0;
}

QLatin1String levelOf(QStringView key) {
    for (const QLatin1String level : kLevels) {
        if (key.endsWith(level))
            return level;
    }
    return {};
}

// The rules a former name's rule adds for the current names: none for a line that is no rule,
// or whose pattern already reaches the current name.
QStringList currentNameRules(QStringView rule) {
    const qsizetype equals = rule.indexOf(u'=');
    if (equals < 0)
        return {};
    const QStringView key = rule.first(equals).trimmed();
    const QStringView value = rule.sliced(equals + 1).trimmed();
    const QLatin1String level = levelOf(key);
    const QStringView pattern = key.chopped(level.size());
    QStringList added;
    for (const Renamed& name : kRenamed) {
        if (matches(pattern, name.former) && !matches(pattern, name.current))
            added << QString(name.current).append(level).append(u'=').append(value);
    }
    return added;
}

} // namespace

QString LogCategoryNames::withCurrentNames(const QString& rules) {
    QStringList result;
    for (const QString& rule : QString(rules).replace(u'\n', u';').split(u';')) {
        result << rule;
        result << currentNameRules(rule);
    }
    return result.join(u';');
}

void LogCategoryNames::acceptFormerNames() {
    const QString rules = qEnvironmentVariable(kRulesVariable);
    if (!rules.isEmpty())
        qputenv(kRulesVariable, withCurrentNames(rules).toUtf8());
}

} // namespace platform
