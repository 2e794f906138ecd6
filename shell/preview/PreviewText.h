// The beginning of a text file as the preview shows it: its encoding found from a byte-order
// mark, else from what the bytes are valid as, UTF-8 first and then GB18030 (which covers GBK).
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Gb18030 };

struct PreviewText {
    QString text;
    TextEncoding encoding;

    // The preview reads no more than this much of a file.
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    // None for bytes that are no text in any of the encodings. A file cut at kMaxBytes may end
    // in the middle of a character; that tail is left out rather than taken as a fault.
    static std::optional<PreviewText> decode(const QByteArray& bytes);
    // The first kMaxBytes of the file; none when it cannot be read or is no text.
    static std::optional<PreviewText> read(const QString& path);
};
