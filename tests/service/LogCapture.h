// Collects every Qt log line of the process while it exists (and still prints them), so that a
// test can see what was logged and that no secret was.
#pragma once

#include <QString>
#include <QStringList>

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // "category: message", in order.
    QStringList lines() const;
    // The lines that contain the text.
    QStringList containing(const QString& text) const;
};
