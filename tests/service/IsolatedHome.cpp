/*
 * The temporary root lives in a function-local optional. enter creates it, replacing any earlier
 * root, points each variable at its own new folder, and points the session bus at a path with
 * nothing behind it. It also clears the display and service-setting variables and creates an empty
 * services.conf. leave deletes the root, so root() may be called only between the two.
 */
#include "IsolatedHome.h"

#include <QDirIterator>
#include <QFile>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "KServiceSettings.h"
#include "TestSupport.h"

namespace {

std::optional<qorvex::test::TempDir>& rootDir() {
    static std::optional<qorvex::test::TempDir> dir;
    return dir;
}

} // namespace

void IsolatedHome::enter() {
    const std::filesystem::path root = rootDir().emplace().Path();
    const std::pair<const char*, const char*> folders[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "config"},
        {"XDG_DATA_HOME", "data"},
        {"XDG_CACHE_HOME", "cache"},
        {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const auto& [variable, folder] : folders) {
        std::filesystem::create_directories(root / folder);
        setenv(variable, (root / folder).c_str(), 1);
    }
    // The runtime folder is made accessible to its owner only, as XDG runtime folders must be.
    std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
    // No session bus: GLib fails at once instead of starting one or reaching the user's.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root / "no-bus").string()).c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (const char* key : KServiceSettings::kKeys)
        unsetenv(key);
    std::filesystem::create_directories(root / "config/qorvex");
    QFile settings(QString::fromStdString((root / "config/qorvex/services.conf").string()));
    // Without the empty settings file the process cannot be kept from the user's settings, so it
    // stops at once.
    if (!settings.open(QIODevice::WriteOnly))
        std::abort();
}

void IsolatedHome::leave() {
    rootDir().reset();
}

QString IsolatedHome::root() {
    return QString::fromStdString(rootDir()->Path().string());
}

QStringList IsolatedHome::filesContaining(const QString& folder, const QByteArray& text) {
    QStringList found;
    // Walks the folder recursively, including hidden and system files. Files that cannot be opened
    // are skipped.
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            found << path;
    }
    return found;
}
