// The controls both compression places offer, made the same way for both: the three choices,
// the format, level and volume pop-ups and the password button. Each place lays them out and
// names them itself.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "CompressOptions.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

struct CompressControls {
    QRadioButton* faster = nullptr;
    QRadioButton* minimum = nullptr;
    QRadioButton* custom = nullptr;
    QComboBox* format = nullptr;
    QComboBox* level = nullptr;
    QComboBox* volume = nullptr;
    QPushButton* password = nullptr;
    // Whether a password hides the names too where the format can; on until the user turns it
    // off in the password dialog.
    bool encryptNames = true;

    struct Names {
        const char* faster;
        const char* minimum;
        const char* custom;
        const char* format;
        const char* level;
        const char* volume;
        const char* password;
    };
    // Fast is on; the pop-ups hold every format, the levels at standard and the volumes at one.
    static CompressControls create(QWidget* parent, const Names& names);

    CompressOptions::Choice choice() const;
    // Exactly the choice's check button is on.
    void showChoice(CompressOptions::Choice choice) const;
    // The choice's format (zip for custom), the standard level and one volume.
    void showPreset(CompressOptions::Choice choice) const;
    // Whether the pop-ups still stand at the choice's preset; never for custom.
    bool showsPreset(CompressOptions::Choice choice) const;
    // Refills the format pop-up and selects its first format.
    void refillFormats(const QStringList& formats) const;
    QStringList formats() const;
    // The archive at that path, of these items, as the controls say: the level and volume of
    // the rows the pop-ups stand at, whatever words they show.
    CompressOptions::Start startOf(const QString& archivePath, const QStringList& files,
                                   const QString& passwordText) const;
    // Opens the password dialog. A confirmed entry replaces the password, an empty one takes it
    // away; closing the dialog leaves it as it was, as a cancel changes nothing. For a format that
    // can hide its names the dialog offers that too.
    void askPassword(QString& password);
    // The password button says whether the archive will have a password.
    void showPassword(const QString& current) const;
    // The typed path when the format pop-up offers its extension. Otherwise the place alerts the
    // user and shows its own path again, and there is none.
    template <typename Place>
    std::optional<CompressOptions::TypedPath> acceptTypedPath(Place& place,
                                                              const QString& text) const {
        const CompressOptions::TypedPath typed = CompressOptions::checkTypedPath(text, formats());
        if (typed.verdict == CompressOptions::Verdict::Accepted)
            return typed;
        place.showAlertMessage(CompressOptions::refusalOf(typed.verdict), text);
        place.refreshFilePath();
        return std::nullopt;
    }
    // The place that shows the controls hears of them through its checkButtonClicked,
    // popButtonClicked and passwordButtonClicked.
    template <typename Place> void connectTo(Place* place) const {
        for (QRadioButton* button : {faster, minimum, custom})
            QObject::connect(button, &QRadioButton::clicked, place,
                             [place, button] { place->checkButtonClicked(button); });
        for (QComboBox* popUp : {format, level, volume})
            QObject::connect(popUp, &QComboBox::activated, place,
                             [place, popUp] { place->popButtonClicked(popUp); });
        QObject::connect(password, &QPushButton::clicked, place,
                         [place] { place->passwordButtonClicked(); });
    }

    // The choice a check button stands for; none for any other object.
    std::optional<CompressOptions::Choice> choiceOf(const QObject* button) const;
};
