// Asked before a compression whose archive path names a file that is already there: the person
// replaces it, keeps both (the new archive takes a free name beside it) or starts nothing, so
// that nothing goes into an archive that was there without their word.
#pragma once

#include <QString>

#include "AlertBox.h"

class QPushButton;

class ExistingArchiveQuestion : public AlertBox {
    Q_OBJECT

public:
    enum class Answer { Replace, KeepBoth, Cancel };

    // Asks over the owner and waits for the answer; Escape and closing the question cancel.
    static Answer ask(const QString& archivePath, QWidget* owner);

private:
    ExistingArchiveQuestion(const QString& archivePath, QWidget* owner);
    Answer answer() const;

    QPushButton* m_replace = nullptr;
    QPushButton* m_keepBoth = nullptr;
};
