// The application's one layout resource: every window controller is made here, by its class where
// the caller names the class and by its identifier, the class name, where only a text names it.
#pragma once

#include <QString>
#include <concepts>

class QWidget;
class CompressViewController;
class CreateCompressDialog;
class CreateDecompressDialog;
class DecompressViewController;
class FileManagerViewController;
class FileTableCellView;
class FeedbackViewController;
class FormatCollectionViewItem;
class HomeSettingViewController;
class HomeViewController;
class LeftSettingViewController;
class LeftViewController;
class PasswordDialog;
class PictureCompressViewController;
class QorAboutDialog;
class QorSettingSplitViewController;
class QorSplitViewController;
class RightClickSettingViewController;
class SetDefaultAppDialog;
class SettingWindowController;
class TitleViewController;
class PasswordExtractDialog;
class ProgressDialog;

class LayoutResource {
public:
    // A controller's constructor takes a key that only the resource can make, so nothing else
    // creates a controller and skips what the resource and the dialog base do with it.
    class Key {
        friend class LayoutResource;
        Key() = default;
    };

    template <typename... Pages> struct List {
        template <typename Page>
        static constexpr bool contains = (std::same_as<Page, Pages> || ...);
    };
    // Every controller the resource makes, each listed once.
    using Pages =
        List<ProgressDialog, PasswordDialog, PasswordExtractDialog, QorAboutDialog,
             QorSplitViewController, LeftViewController, TitleViewController, HomeViewController,
             PictureCompressViewController, FileTableCellView, CompressViewController,
             CreateCompressDialog, CreateDecompressDialog, DecompressViewController,
             FileManagerViewController, SettingWindowController, QorSettingSplitViewController,
             LeftSettingViewController, HomeSettingViewController, FormatCollectionViewItem,
             SetDefaultAppDialog, RightClickSettingViewController, FeedbackViewController>;
    template <typename Page> static constexpr bool holds = Pages::contains<Page>;

    LayoutResource() = delete;

    // A new controller, owned by the caller.
    template <typename Page>
    requires holds<Page>
    static Page* instantiate() { return new Page(Key()); }

    // A new controller for the identifier, owned by the caller; null for an unknown identifier.
    static QWidget* instantiate(const QString& identifier);
};
