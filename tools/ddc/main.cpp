// corvantis-ddc: external monitor brightness over DDC/CI, built on ddcutil. It answers
//   display list                      -> one "[index] Name (id)" line per monitor, id as MonitorId.h says
//   display ID get luminance          -> current brightness
//   display ID max luminance          -> maximum brightness
//   display ID chg luminance DELTA    -> exit status only
// Exit status 0 on success; otherwise 1 (2 for a malformed command) with the reason on stderr.
#include <QCoreApplication>
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>

#include "Ddcutil.h"
#include "DdcutilOutput.h"
#include "MonitorId.h"

namespace corvantis {
namespace {

constexpr int kFailure = 1;
constexpr int kUsage = 2;

// The QByteArray from toUtf8() lives until the end of the fputs statement, so the pointer from
// constData() stays valid for the call.
void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
}

// Returns the exit status so that callers can report and leave in one statement. An empty message
// gets a generic text, which keeps a failure from printing just a blank line.
int fail(const QString& message) {
    print(stderr, message.isEmpty() ? QStringLiteral("ddcutil failed.") : message);
    return kFailure;
}

int usage() {
    print(stderr, QStringLiteral("usage: corvantis-ddc display list\n"
                                 "       corvantis-ddc display ID get|max luminance\n"
                                 "       corvantis-ddc display ID chg luminance DELTA"));
    return kUsage;
}

int list(const Ddcutil& ddcutil) {
    const DdcutilRun detect = ddcutil.run({QStringLiteral("detect"), QStringLiteral("--brief")});
    if (!detect.succeeded) {
        return fail(detect.output);
    }
    const auto found = DdcutilOutput::displays(detect.output);
    // Finding no monitor counts as success: the notice goes to stdout with status 0, so a reader
    // of the list must expect a line without the "[index]" form.
    if (found.empty()) {
        print(stdout, QStringLiteral("No monitor with DDC/CI was found."));
        return 0;
    }
    // The ids are matched to the monitors by position, so ids must hold an entry for each element
    // of found, in the same order.
    const QStringList ids = MonitorId::listed(found);
    for (std::size_t i = 0; i < found.size(); ++i) {
        // The two-argument arg() fills %2 and %3 in one pass, so a monitor name that itself
        // contains "%3" is printed as it is.
        print(stdout, QStringLiteral("[%1] %2 (%3)")
                          .arg(found[i].number)
                          .arg(found[i].name, ids.at(static_cast<qsizetype>(i))));
    }
    return 0;
}

int read(const Ddcutil& ddcutil, const QStringList& monitor, bool maximum) {
    const DdcutilRun getvcp = ddcutil.run(
        monitor + QStringList{QStringLiteral("getvcp"), QStringLiteral("10"), QStringLiteral("--brief")});
    if (!getvcp.succeeded) {
        return fail(getvcp.output);
    }
    // A successful run can still yield output with no brightness in it, hence this second check.
    const auto brightness = DdcutilOutput::brightness(getvcp.output);
    if (!brightness) {
        return fail(QStringLiteral("Brightness is not readable on this monitor: %1").arg(getvcp.output));
    }
    print(stdout, QString::number(maximum ? brightness->maximum : brightness->current));
    return 0;
}

// Five digits at most keep the value within ±99999, so neither toInt() nor std::abs() can
// overflow.
int change(const Ddcutil& ddcutil, const QStringList& monitor, const QString& deltaText) {
    static const QRegularExpression signedNumber(QStringLiteral("^[+-]?[0-9]{1,5}$"));
    if (!signedNumber.match(deltaText).hasMatch()) {
        return usage();
    }
    const int delta = deltaText.toInt();
    // "0", "+0" and "-0" succeed without starting ddcutil.
    if (delta == 0) {
        return 0;
    }
    // Sign and magnitude go as separate arguments: "-5" ends in "-" "5", and an unsigned "7" in
    // "+" "7".
    const DdcutilRun setvcp =
        ddcutil.run(monitor + QStringList{QStringLiteral("setvcp"), QStringLiteral("10"),
                                          delta > 0 ? QStringLiteral("+") : QStringLiteral("-"),
                                          QString::number(std::abs(delta))});
    return setvcp.succeeded ? 0 : fail(setvcp.output);
}

int dispatch(const QStringList& arguments) {
    const Ddcutil ddcutil;
    // Compared before the size check below, which would reject these two arguments.
    if (arguments == QStringList{QStringLiteral("display"), QStringLiteral("list")}) {
        return list(ddcutil);
    }
    // The size test comes first so that at(0) and at(3) stay in range.
    if (arguments.size() < 4 || arguments.at(0) != QLatin1String("display") ||
        arguments.at(3) != QLatin1String("luminance")) {
        return usage();
    }
    // Only ids of the listed forms ever reach ddcutil.
    const auto monitor = MonitorId::selector(arguments.at(1));
    if (!monitor) {
        return usage();
    }
    const QString& verb = arguments.at(2);
    // Exact counts send surplus arguments to the usage message.
    if (arguments.size() == 4 && (verb == QLatin1String("get") || verb == QLatin1String("max"))) {
        return read(ddcutil, *monitor, verb == QLatin1String("max"));
    }
    if (arguments.size() == 5 && verb == QLatin1String("chg")) {
        return change(ddcutil, *monitor, arguments.at(4));
    }
    return usage();
}

}  // namespace
}  // namespace corvantis

int main(int argc, char** argv) {
    // The application object must exist before arguments() is called; mid(1) then drops the
    // program name.
    const QCoreApplication application(argc, argv);
    return corvantis::dispatch(QCoreApplication::arguments().mid(1));
}
