/*
 * Each call makes a fresh RavikReporter and builds one record with that reporter's string mask and
 * the locale's country, then hands it to Send, which may drop it. The debug line is logged whether
 * the record was kept or dropped.
 */
#include "RavikClient.h"

#include <QLocale>
#include <QLoggingCategory>

#include "KeychainManager.h"
#include "RavikRecords.h"
#include "RavikReporter.h"

namespace {

Q_LOGGING_CATEGORY(lcReport, "qorvex.service.reporting")

} // namespace

void RavikClient::ReportFirstLaunch() {
    const RavikReporter reporter;
    reporter.Send(Reporter::RavikRecords::Install(reporter.StringMask(), Country().toStdString()));
    qCDebug(lcReport) << "first-launch record queued";
}

// The install-day count is read from the shared keychain manager at the moment the record is
// built.
void RavikClient::ReportActive() {
    const RavikReporter reporter;
    reporter.Send(Reporter::RavikRecords::Startup(
        reporter.StringMask(), KeychainManager::sharedInstance().getInstallDays(), kIsVip,
        Country().toStdString()));
    qCDebug(lcReport) << "start-up record queued";
}

void RavikClient::ReportFeedBack(const QString& feedback, const QString& contact) {
    const RavikReporter reporter;
    reporter.Send(Reporter::RavikRecords::Feedback(reporter.StringMask(), feedback.toStdString(),
                                                   contact.toStdString(), Country().toStdString()));
    qCDebug(lcReport) << "feedback record queued";
}

// The default locale is read at each call, so a changed default locale shows up in the next
// record.
QString RavikClient::Country() {
    return QLocale::territoryToCode(QLocale().territory());
}
