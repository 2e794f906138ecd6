// The data folder of qorvex-server holds phone numbers, codes and token hashes: the folder and
// every database file in it are for the server's own user only, whatever the umask it was
// started with and whatever an earlier version left behind.
#pragma once

#include <string>

class KDataFolder {
public:
    // Creates dir with mode 0700, or gives an existing one of this user mode 0700. False with a
    // reason when that is not possible or the folder belongs to another user.
    static bool Prepare(const std::string& dir, std::string& error);
    // Creates the database file at path with mode 0600, or gives an existing one that mode, and
    // its journal, write-ahead log and shared memory too where they exist: SQLite creates those
    // with the mode of the database file. False with a reason.
    static bool PrepareDatabase(const std::string& path, std::string& error);
};
