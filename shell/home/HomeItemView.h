// A tile of the home page: a button with an image, a title, a sub-title and a call to action,
// covered by a drop area. A tile that can hover says what a click or a drop will do while the
// pointer is over it.
#pragma once

#include <QColor>
#include <QPushButton>
#include <QString>

class QFrame;
class QLabel;
class QorView;

class HomeItemView : public QPushButton {
    Q_OBJECT

public:
    struct Content {
        int tag = 0;
        QString image;
        QString title;
        QString subTitle;
        QString button;
        QString hoverTitle;
        bool canHover = false;
    };

    HomeItemView(const Content& content, QWidget* parent = nullptr);

    int tag() const { return m_tag; }
    bool canHover() const { return m_canHover; }
    QorView* dragView() const { return m_dragView; }
    QLabel* itemImageView() const { return m_itemImageView; }
    QLabel* itemTitle() const { return m_itemTitle; }
    QLabel* itemSubTitle() const { return m_itemSubTitle; }
    QLabel* itemButton() const { return m_itemButton; }
    QFrame* itemButtonView() const { return m_itemButtonView; }
    QString hoverTitle() const { return m_hoverTitle; }
    QString normalTitle() const { return m_normalTitle; }
    QColor hoverBordColor() const { return m_hoverBordColor; }
    bool isHighlighted() const { return m_highlighted; }

    // A push button measures its text; a tile measures what it holds.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHighlighted(bool highlighted);
    void showImage();

    int m_tag;
    bool m_canHover;
    bool m_highlighted = false;
    QString m_image;
    QString m_hoverTitle;
    QString m_normalTitle;
    QColor m_hoverBordColor;
    QorView* m_dragView;
    QLabel* m_itemImageView;
    QLabel* m_itemTitle;
    QLabel* m_itemSubTitle;
    QFrame* m_itemButtonView;
    QLabel* m_itemButton;
};
