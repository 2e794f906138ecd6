// The open panel through which the user grants the application a folder (or picks files and
// folders). With the hint it explains why it is asked and confirms with "允许"; started at "/"
// with the hint it accepts nothing but "/" itself. Its title and the kind of each item are our
// own texts: the dialog's own title says "Find Directory", and Qt's Chinese translation has no
// word for the "Folder" of its list.
#pragma once

#include <QFileDialog>
#include <QUrl>

class SandBoxPanel : public QFileDialog {
    Q_OBJECT

public:
    SandBoxPanel(const QUrl& start, bool canChooseFiles, bool hint, QWidget* parent = nullptr);

    void accept() override;

private:
    bool m_chooseFiles;
    bool m_rootOnly;
};
