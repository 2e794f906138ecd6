/*
 * Puts a logo label and a bold name label in a row, sized and spaced by the Look the caller
 * passes.
 */
#include "LogoHeader.h"

#include <QHBoxLayout>
#include <QLabel>

#include "ShellIcons.h"

LogoHeader::LogoHeader(const Look& look, QWidget* parent) : QWidget(parent) {
    auto* logo = new QLabel(this);
    // Drawn at the widget's pixel ratio: a logoSize of 32 on a display of scale 2 renders 64
    // device pixels.
    logo->setPixmap(ShellIcons::named(QStringLiteral("logo"))
                        .pixmap(QSize(look.logoSize, look.logoSize), devicePixelRatioF()));
    auto* name = new QLabel(QStringLiteral("Qorvex"), this);
    QFont nameFont = name->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * look.nameScale);
    nameFont.setBold(true);
    name->setFont(nameFont);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(look.gap);
    layout->addWidget(logo);
    // Only the name stretches, so any extra width falls to the right of the name.
    layout->addWidget(name, 1);
}
