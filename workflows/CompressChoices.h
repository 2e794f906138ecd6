// What the compression pop-ups offer, each list written once: the formats, the levels and the
// volume sizes. A label is the translation key (context "OCUtil") a pop-up shows; what the
// windows and the command line hand on is the level or size of the chosen row, found by its
// index, so a translation can only change the words shown.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <span>

namespace CompressChoices {

struct Format {
    const char* name;
    // Whether the format holds folders and several items (a stream format holds one file).
    bool holdsSeveral;
    // Whether a password can hide the entries' names too (7z's encrypted headers).
    bool hidesNames = false;
};

struct Level {
    const char* label;
    uint level;
};

struct Volume {
    const char* label;
    // None for the row that writes one archive.
    std::optional<quint64> bytes;
};

std::span<const Format> formats();
std::span<const Level> levels();
std::span<const Volume> volumes();

// The size written at the start of a volume's label ("25MB" of "25MB-附件 邮件"); empty for the
// row without a size.
QString sizeToken(const Volume& volume);

// Whether the format of that name can hide its entries' names behind the password.
bool hidesNames(const QString& formatName);

// The first row, in the table's order, whose size token the text contains (exact case).
const Volume* volumeNamedIn(const QString& text);

} // namespace CompressChoices
