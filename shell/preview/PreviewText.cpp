/*
 * Finds the text and encoding of a file's first bytes for the preview. A leading mark from the
 * table picks the encoding outright, and the rest must then decode without error. Otherwise bytes
 * holding a NUL are refused, and the whole buffer is tried as UTF-8 and then as GB18030. read
 * opens the file, takes at most kMaxBytes and hands them to decode. A decoding error or an unknown
 * codec gives none.
 */
#include "PreviewText.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// Stateful, so an incomplete character at the very end waits in the decoder instead of counting
// as an error.
std::optional<QString> decodeAll(QStringDecoder decoder, QByteArrayView bytes) {
    // A decoder made from a name the Qt build cannot find is invalid; that counts as no match
    // rather than as text.
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool startsWith(const QByteArray& bytes, std::initializer_list<unsigned char> mark) {
    if (bytes.size() < qsizetype(mark.size()))
        return false;
    qsizetype at = 0;
    for (unsigned char byte : mark) {
        if (static_cast<unsigned char>(bytes[at++]) != byte)
            return false;
    }
    return true;
}

// A NUL does not occur in text written in UTF-8 or GB18030, but in nearly every binary file.
bool looksBinary(const QByteArray& bytes) {
    return bytes.contains('\0');
}

} // namespace

std::optional<PreviewText> PreviewText::decode(const QByteArray& bytes) {
    const struct {
        std::initializer_list<unsigned char> mark;
        QStringConverter::Encoding converter;
        TextEncoding encoding;
    } marks[] = {
        {{0xEF, 0xBB, 0xBF}, QStringConverter::Utf8, TextEncoding::Utf8},
        {{0xFF, 0xFE}, QStringConverter::Utf16LE, TextEncoding::Utf16LE},
        {{0xFE, 0xFF}, QStringConverter::Utf16BE, TextEncoding::Utf16BE},
    };
    // Only the first mark found counts: a file whose mark is followed by bytes that fail to decode
    // returns none at once, without trying the other encodings.
    for (const auto& candidate : marks) {
        if (!startsWith(bytes, candidate.mark))
            continue;
        // The mark is cut off so it does not show as a character; for FF FE the body starts at
        // byte 2.
        const QByteArrayView body = QByteArrayView(bytes).sliced(qsizetype(candidate.mark.size()));
        const std::optional<QString> text =
            decodeAll(QStringDecoder(candidate.converter, QStringConverter::Flag::Default), body);
        if (!text)
            return std::nullopt;
        return PreviewText{*text, candidate.encoding};
    }
    // Checked only after the marks, since UTF-16 text has a NUL byte beside every ASCII character.
    if (looksBinary(bytes))
        return std::nullopt;
    if (auto text = decodeAll(
            QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Default), bytes))
        return PreviewText{*text, TextEncoding::Utf8};
    // Reached only when the bytes are not valid UTF-8.
    if (auto text = decodeAll(QStringDecoder("GB18030", QStringConverter::Flag::Default), bytes))
        return PreviewText{*text, TextEncoding::Gb18030};
    return std::nullopt;
}

std::optional<PreviewText> PreviewText::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decode(file.read(kMaxBytes));
}
