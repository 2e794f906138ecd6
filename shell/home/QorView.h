// A drop area for files: it takes file URLs, as a copy, and refuses every other drag, so that the
// user sees at once whether letting go will do anything.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QorView : public QWidget {
    Q_OBJECT

public:
    explicit QorView(QWidget* parent = nullptr);

    // Told of the files when it implements QorViewDelegate.
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    QObject* delegate() const { return m_delegate; }
    // Named as the origin of the files instead of the view itself.
    void setViewController(QObject* viewController) { m_viewController = viewController; }
    // A border of one point in that colour; an invalid colour takes it away.
    void setBorderColor(const QColor& color);
    QColor borderColor() const { return m_borderColor; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QObject> m_delegate;
    QPointer<QObject> m_viewController;
    QColor m_borderColor;
};
