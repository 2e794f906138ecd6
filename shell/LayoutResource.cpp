/*
 * Expands the Pages list into a table that pairs each controller's class name with a function that
 * makes it, and looks a text identifier up in that table.
 */
#include "LayoutResource.h"

#include <array>

#include "CompressViewController.h"
#include "CreateCompressDialog.h"
#include "CreateDecompressDialog.h"
#include "DecompressViewController.h"
#include "FeedbackViewController.h"
#include "FileManagerViewController.h"
#include "FileTableCellView.h"
#include "FormatCollectionViewItem.h"
#include "HomeSettingViewController.h"
#include "HomeViewController.h"
#include "LeftSettingViewController.h"
#include "LeftViewController.h"
#include "PasswordDialog.h"
#include "PasswordExtractDialog.h"
#include "PictureCompressViewController.h"
#include "ProgressDialog.h"
#include "QorAboutDialog.h"
#include "QorSettingSplitViewController.h"
#include "QorSplitViewController.h"
#include "RightClickSettingViewController.h"
#include "SetDefaultAppDialog.h"
#include "SettingWindowController.h"
#include "TitleViewController.h"

namespace {

struct Entry {
    const char* identifier;
    QWidget* (*make)();
};

// The List argument only carries the pack; the static table is built on the first call and reused,
// with one entry per page in the list's order.
template <typename... Pages>
const std::array<Entry, sizeof...(Pages)>& entriesOf(LayoutResource::List<Pages...>) {
    static const std::array<Entry, sizeof...(Pages)> entries{
        {{Pages::staticMetaObject.className(),
          []() -> QWidget* { return LayoutResource::instantiate<Pages>(); }}...}};
    return entries;
}

} // namespace

QWidget* LayoutResource::instantiate(const QString& identifier) {
    for (const Entry& entry : entriesOf(Pages())) {
        // A linear search in list order; the match is exact and case-sensitive, so
        // "homeviewcontroller" finds nothing and the call returns null.
        if (identifier == QLatin1String(entry.identifier))
            return entry.make();
    }
    return nullptr;
}
