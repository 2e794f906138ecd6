// A label whose text names something that may be too long for it, an archive or a folder: the
// name alone is shortened in the middle, and only when the text does not fit the label's width;
// the whole name is then the tooltip. A long name widens the label's window only up to the
// label's widest hint, and the label follows every change of its width.
#pragma once

#include <QLabel>
#include <QString>

class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The format with the name in place of "%1", or the format alone without a name. Each line
    // of the format that holds the name must fit the label.
    void setTextWithName(const QString& format, const QString& name = QString());
    // The text with the whole name, whatever is on screen.
    QString wholeText() const { return compose(m_name); }
    bool isElided() const { return text() != wholeText(); }

    // The widest the label asks to be, in pixels; 0, the default, keeps its window's width
    // whatever the name.
    void setWidestHint(int pixels);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString compose(const QString& name) const;
    // Shows the text with as much of the name as the width allows; hidden, it has no width of
    // its own yet and shows it whole.
    void elide();
    // The width of the text's widest line, the measure of both the hint and the fit.
    int widestLine(const QString& text) const;

    QString m_format;
    QString m_name;
    int m_widestHint = 0;
};
