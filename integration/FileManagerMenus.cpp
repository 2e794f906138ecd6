/*
 * Generates the static context-menu files for Dolphin and Thunar from the list of switched-on
 * items. writeForUser reads the switches and builds the helper's path. It then writes the general
 * service menu and the extract service menu, removing either one when it would be empty. Last it
 * merges our actions into the existing uca.xml, keeping the user's own. Labels come in Chinese and
 * English by switching the installed translation, and the default locale's translation is
 * installed again afterwards.
 */
#include "FileManagerMenus.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLocale>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>

#include "DocumentTypes.h"
#include "OCUtil.h"
#include "Translations.h"

namespace {

// Each of our Thunar actions carries this id prefix, which is how a later rewrite finds and
// removes the previous ones.
const QString kThunarIdPrefix = QStringLiteral("qorvex-");
// Types that only share an extension with an archive format (".vhd" is also VHDL source): Dolphin
// offers by type, so claiming them would offer extraction for every such source file.
const QSet<QString> kNotArchives = {QStringLiteral("text/x-vhdl")};

struct Label {
    QString chinese;
    QString english;
};

// The static menus carry both languages, and the file manager picks by its own locale.
QList<Label> labelsOf(const QList<FileManagerAction>& actions) {
    QList<Label> labels;
    for (FileManagerAction action : actions) {
        // genericLabel's tr gives the text of the translation in place at the call, so Chinese and
        // then English are installed for each item, and the default locale's translation is
        // installed at the end.
        Translations::install(QLocale(QLocale::Chinese, QLocale::China));
        const QString chinese = FileManagerActions::genericLabel(action);
        Translations::install(QLocale(QLocale::English));
        labels << Label{chinese, FileManagerActions::genericLabel(action)};
    }
    Translations::install(QLocale());
    return labels;
}

// One argument of a desktop entry's Exec key: quoted, with the four characters that stay special
// inside the quotes escaped, a literal "%" doubled, then escaped again as a string value.
QString desktopExecArgument(const QString& argument) {
    // Unlike the Exec argument of the desktop registry, this always quotes. E.g. "/opt/q/50%"
    // becomes "/opt/q/50%%" in quotes, and a "$" becomes "\$" before that backslash is doubled.
    QString quoted;
    for (QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c == u'%' ? QStringLiteral("%%") : QString(c);
    }
    quoted = u'"' + quoted + u'"';
    return quoted.replace(u'\\', QStringLiteral("\\\\"));
}

// Thunar expands its command like a shell line: single quotes keep everything but themselves.
QString shellArgument(const QString& argument) {
    // E.g. "it's" becomes 'it'\''s': the quote closes, an escaped quote follows, and a new quote
    // opens; "%" is doubled because the command itself uses "%F".
    QString quoted = argument;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    quoted.replace(u'%', QStringLiteral("%%"));
    return u'\'' + quoted + u'\'';
}

QStringList archiveMimeTypes() {
    // Asks the MIME database which types a file named "x.<extension>" may have. The default type
    // and kNotArchives are skipped and the set drops duplicates. Sorting keeps the output the same
    // across runs.
    const QMimeDatabase db;
    QSet<QString> names;
    for (const QString& extension : platform::DocumentTypes::archiveExtensions())
        for (const QMimeType& type : db.mimeTypesForFileName(QStringLiteral("x.") + extension))
            if (!type.isDefault() && !kNotArchives.contains(type.name()))
                names.insert(type.name());
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    return sorted;
}

QString archivePatterns() {
    // Gives text shaped like "*.7z;*.rar;*.zip", sorted so every rerun produces identical text.
    QStringList patterns;
    for (const QString& extension : platform::DocumentTypes::archiveExtensions())
        patterns << QStringLiteral("*.") + extension;
    patterns.sort();
    return patterns.join(u';');
}

QList<FileManagerAction> belongingTo(const QList<FileManagerAction>& actions, bool extractItems) {
    // Keeps the given order, which then sets the order of the Actions key and of the action
    // sections.
    QList<FileManagerAction> chosen;
    std::copy_if(actions.begin(), actions.end(), std::back_inserter(chosen),
                 [extractItems](FileManagerAction action) {
                     return FileManagerActions::extracts(action) == extractItems;
                 });
    return chosen;
}

// Permissions are set only after the commit succeeds; a folder that cannot be created or a failed
// open gives false with nothing written.
bool writeFile(const QString& path, const QString& text, QFileDevice::Permissions permissions) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit() && QFile::setPermissions(path, permissions);
}

bool removeIfPresent(const QString& path) {
    // True when the file is already absent or was removed.
    return !QFile::exists(path) || QFile::remove(path);
}

QDomElement textElement(QDomDocument& doc, const QString& name, const QString& text) {
    QDomElement element = doc.createElement(name);
    element.appendChild(doc.createTextNode(text));
    return element;
}

} // namespace

QString FileManagerMenus::dolphinFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/kio/servicemenus");
}

QString FileManagerMenus::dolphinFilePath(bool extractItems) {
    return dolphinFolder() + (extractItems ? QStringLiteral("/qorvex-extract.desktop")
                                           : QStringLiteral("/qorvex.desktop"));
}

QString FileManagerMenus::thunarFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Thunar/uca.xml");
}

QString FileManagerMenus::dolphinServiceMenu(const QList<FileManagerAction>& actions,
                                             bool extractItems, const QString& helper) {
    const QList<FileManagerAction> chosen = belongingTo(actions, extractItems);
    if (chosen.isEmpty())
        return {};
    QStringList names;
    for (FileManagerAction action : chosen)
        names << FileManagerActions::commandName(action);
    QString text = QStringLiteral("[Desktop Entry]\nType=Service\nName=Qorvex\n"
                                  "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n");
    // Extract items are offered per archive content type, and the other items for all/all.
    text += QStringLiteral("MimeType=%1;\n")
                .arg(extractItems ? archiveMimeTypes().join(u';') : QStringLiteral("all/all"));
    text += QStringLiteral("Actions=%1;\n").arg(names.join(u';'));
    // chosen, names and labels share indices, so the i-th action section uses the i-th entry of
    // each.
    const QList<Label> labels = labelsOf(chosen);
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        // E.g. ExtractHere gives a section "[Desktop Action extract-here]" whose Exec is the
        // quoted helper, then extract-here -- %F, where %F expands to the selected files.
        text +=
            QStringLiteral("\n[Desktop Action %1]\nName=%2\nName[zh]=%3\nIcon=qorvex\n"
                           "Exec=%4 %1 -- %F\n")
                .arg(names[i], labels[i].english, labels[i].chinese, desktopExecArgument(helper));
    }
    return text;
}

std::optional<QString> FileManagerMenus::thunarActions(const QString& existing,
                                                       const QList<FileManagerAction>& actions,
                                                       const QString& helper) {
    QDomDocument doc;
    // A missing or blank uca.xml starts a fresh actions root. Text that does not parse, or has
    // another root element, gives nullopt, so the user's file is not rewritten.
    if (existing.trimmed().isEmpty())
        doc.appendChild(doc.createElement(QStringLiteral("actions")));
    else if (!doc.setContent(existing) ||
             doc.documentElement().tagName() != QLatin1String("actions"))
        return std::nullopt;
    // The declaration is written anew below, whatever the old file declared.
    const QDomNodeList top = doc.childNodes();
    // Walks backwards because removing a node shifts the later indices of the live list; the loop
    // over actions below does the same for the same reason.
    for (qsizetype i = top.size() - 1; i >= 0; --i)
        if (top.at(i).isProcessingInstruction())
            doc.removeChild(top.at(i));
    QDomElement root = doc.documentElement();
    const QDomNodeList present = root.elementsByTagName(QStringLiteral("action"));
    for (qsizetype i = present.size() - 1; i >= 0; --i) {
        const QDomElement action = present.at(i).toElement();
        // Only actions whose unique-id starts with "qorvex-" are removed, so the user's own
        // actions stay, ahead of the ones appended below.
        if (action.firstChildElement(QStringLiteral("unique-id"))
                .text()
                .startsWith(kThunarIdPrefix))
            root.removeChild(action);
    }
    const QList<Label> labels = labelsOf(actions);
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const QString name = FileManagerActions::commandName(actions[i]);
        const bool extracts = FileManagerActions::extracts(actions[i]);
        QDomElement action = doc.createElement(QStringLiteral("action"));
        action.appendChild(textElement(doc, QStringLiteral("icon"), QStringLiteral("qorvex")));
        action.appendChild(textElement(doc, QStringLiteral("name"), labels[i].english));
        QDomElement chinese = textElement(doc, QStringLiteral("name"), labels[i].chinese);
        chinese.setAttribute(QStringLiteral("xml:lang"), QStringLiteral("zh"));
        action.appendChild(chinese);
        action.appendChild(textElement(doc, QStringLiteral("unique-id"), kThunarIdPrefix + name));
        action.appendChild(
            textElement(doc, QStringLiteral("command"),
                        QStringLiteral("%1 %2 -- %F").arg(shellArgument(helper), name)));
        action.appendChild(textElement(doc, QStringLiteral("description"), {}));
        action.appendChild(textElement(doc, QStringLiteral("patterns"),
                                       extracts ? archivePatterns() : QStringLiteral("*")));
        // Only the non-extract items are also offered on folders; every item lists all five file
        // kinds.
        if (!extracts)
            action.appendChild(doc.createElement(QStringLiteral("directories")));
        for (const char* kind :
             {"audio-files", "image-files", "other-files", "text-files", "video-files"})
            action.appendChild(doc.createElement(QString::fromLatin1(kind)));
        root.appendChild(action);
    }
    // The declaration is prepended here after the old ones were removed, and the body is indented
    // by two spaces.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + doc.toString(2);
}

bool FileManagerMenus::writeForUser() {
    QList<FileManagerAction> enabled;
    // The switches are read once here, and the same list feeds all three files.
    for (FileManagerAction action : FileManagerActions::all())
        if (OCUtil::loadDataFromSharePlistWithKey(FileManagerActions::settingKey(action)))
            enabled << action;
    // The settings page of qorvex writes the menus too, and the menus must run the helper, which
    // is installed beside qorvex, never qorvex itself.
    const QString helper =
        QCoreApplication::applicationDirPath() + QStringLiteral("/qorvex-action");
    bool written = true;
    // "&=" runs both Dolphin writes even when the first fails. An empty menu removes its file, so
    // a group with every switch off leaves no old menu behind.
    for (bool extractItems : {false, true}) {
        const QString menu = dolphinServiceMenu(enabled, extractItems, helper);
        const QString path = dolphinFilePath(extractItems);
        // Dolphin runs a service menu of a user's own folder only when it is executable.
        written &= menu.isEmpty()
                       ? removeIfPresent(path)
                       : writeFile(path, menu,
                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadGroup | QFile::ReadOther);
    }
    QFile existing(thunarFilePath());
    QString existingText;
    if (existing.exists()) {
        // An existing uca.xml that cannot be opened ends the call here, after the Dolphin files
        // were already written.
        if (!existing.open(QIODevice::ReadOnly))
            return false;
        existingText = QString::fromUtf8(existing.readAll());
    }
    const std::optional<QString> actions = thunarActions(existingText, enabled, helper);
    // With short-circuit order, a failed Dolphin write or nullopt from thunarActions returns false
    // without uca.xml being written.
    return written && actions &&
           writeFile(thunarFilePath(), *actions,
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}
