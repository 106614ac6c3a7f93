// corvantis-ddc against a fake ddcutil that prints canned output and records its arguments.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ToolProcess.h"

namespace corvantis {
namespace {

// Runs the DDC tool as a separate process with CORVANTIS_DDCUTIL naming a shell script, so a test
// decides what ddcutil prints and how it exits. The script, its canned output and the arguments it
// recorded are files in one temporary directory, and that directory is how fakeDdcutil, ddc and
// passedArguments work together. A test plants the fake first, then runs the tool, then compares
// exit code, output and recorded arguments. This detect listing mixes two usable displays with an
// invalid and a phantom one, which must not be listed.
const QString kDetect = QStringLiteral(R"(Display 1
   I2C bus:  /dev/i2c-5
   DRM connector:  card0-DP-1
   Monitor:  DEL:DELL U2720Q:ABC123

Invalid display
   I2C bus:  /dev/i2c-6
   Monitor:  SAM:Broken (TV):XYZ

Display 2
   I2C bus:  /dev/i2c-12
   Monitor:  GSM:LG HDR (4K):

Phantom display
   I2C bus:  /dev/i2c-13
   Monitor:  DEL:DELL U2720Q:ABC123
)");

// GoogleTest builds a new fixture for each test, so scripts and recorded arguments do not carry
// over between tests. Within one test they do: a later fakeDdcutil replaces the output and the
// script but leaves the "args" file as it was.
class DdcToolTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // The fake prints `output`, exits with `status` and leaves its arguments, one a line, in "args".
    void fakeDdcutil(const QString& output, int status = 0) {
        QFile(dir_.filePath("output")).remove();
        QFile out(dir_.filePath("output"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The text goes into a file that the script prints with cat, so quotes, dollar signs or a
        // megabyte of output need no shell escaping.
        out.write(output.toUtf8());
        out.close();
        QFile script(dir_.filePath("ddcutil"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The script finds its folder from $0 and so needs no extra environment variable. Each run
        // overwrites "args", which therefore describes the latest run and not a history. Only %1,
        // the exit status, is filled in by arg(); the %s belongs to the shell's printf.
        script.write(
            QStringLiteral("#!/bin/sh\nhere=$(dirname \"$0\")\nprintf '%s\\n' \"$@\" > \"$here/args\"\n"
                           "cat \"$here/output\"\nexit %1\n")
                .arg(status)
                .toUtf8());
        // Closed before it is run: Linux refuses to execute a file that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // An empty `program` selects the fake in the temporary directory; a test passes a path to put
    // another program, or none at all, in its place.
    ToolOutcome ddc(const QStringList& arguments, const QString& program = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CORVANTIS_DDCUTIL", program.isEmpty() ? dir_.filePath("ddcutil") : program);
        return runTool(CORVANTIS_DDC_TOOL, arguments, env);
    }

    // A missing file gives an empty list, which is how a test sees that ddcutil was not run. Empty
    // lines are dropped, so an empty argument would not show up here either.
    QStringList passedArguments() {
        QFile file(dir_.filePath("args"));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir dir_;
};

TEST_F(DdcToolTest, ListsUsableDisplaysByTheirEdidIdentity) {
    fakeDdcutil(kDetect);
    const ToolOutcome result = ddc({"display", "list"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // In an id the colons separate maker, model and serial, and other special characters are
    // percent-encoded: "LG HDR (4K)" becomes LG%20HDR%20%284K%29. The empty serial still leaves
    // its colon at the end. The phantom display repeats the identity of display 1 without counting
    // as its twin, since display 1 keeps the identity and does not fall back to bus 5.
    EXPECT_EQ(result.out,
              "[1] DELL U2720Q (DEL:DELL%20U2720Q:ABC123)\n[2] LG HDR (4K) (GSM:LG%20HDR%20%284K%29:)\n");
    EXPECT_EQ(passedArguments(), QStringList({"detect", "--brief"}));
}

// Twins without a serial, or a monitor without an EDID identity, cannot be told apart by it.
TEST_F(DdcToolTest, MonitorsWithoutAUniqueIdentityKeepTheirBusNumber) {
    fakeDdcutil(
        QStringLiteral("Display 1\n   I2C bus:  /dev/i2c-3\n   Monitor:  DEL:DELL P2419H:\n"
                       "Display 2\n   I2C bus:  /dev/i2c-4\n   Monitor:  DEL:DELL P2419H:\n"
                       "Display 3\n   I2C bus:  /dev/i2c-7\n   Monitor:  ::\n"
                       "Display 4\n   I2C bus:  /dev/i2c-8\n   Monitor:  DEL:DELL P2419H:9:Z\n"));
    const ToolOutcome result = ddc({"display", "list"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Displays 1 and 2 share an identity and fall back to buses 3 and 4. Display 3 has only empty
    // fields, so its name falls back as well. Display 4 has the same model but a serial of its
    // own, "9:Z": the text splits at the first two colons, and the third is part of the serial and
    // is written %3A.
    EXPECT_EQ(result.out,
              "[1] DELL P2419H (3)\n[2] DELL P2419H (4)\n[3] Display 3 (7)\n"
              "[4] DELL P2419H (DEL:DELL%20P2419H:9%3AZ)\n");
}

TEST_F(DdcToolTest, AnIdentityIdSelectsTheMonitorWhereverItIsAttached) {
    fakeDdcutil("VCP 10 C 42 100\n");
    ToolOutcome result = ddc({"display", "DEL:DELL%20U2720Q:ABC123", "get", "luminance"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, "42\n");
    // The id is decoded before it is handed on, and the model with its space stays a single
    // argument, one line in the record.
    EXPECT_EQ(passedArguments(),
              QStringList({"--mfg=DEL", "--model=DELL U2720Q", "--sn=ABC123", "getvcp", "10", "--brief"}));

    fakeDdcutil("");
    result = ddc({"display", "GSM:LG%20HDR%20%284K%29:", "chg", "luminance", "-3"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // An empty serial leaves out --sn altogether, and the change of -3 is split into a sign and an
    // amount.
    EXPECT_EQ(passedArguments(), QStringList({"--mfg=GSM", "--model=LG HDR (4K)", "setvcp", "10", "-", "3"}));
}

TEST_F(DdcToolTest, ListWithoutUsableDisplaysSaysSoInsteadOfListing) {
    fakeDdcutil("Invalid display\n   I2C bus:  /dev/i2c-6\n");
    const ToolOutcome result = ddc({"display", "list"});
    EXPECT_EQ(result.exitCode, 0);
    // Entries begin with "[1]" and so on, so a first character other than a bracket tells a
    // message from a list.
    EXPECT_FALSE(result.out.startsWith('['));
    EXPECT_FALSE(result.out.trimmed().isEmpty());
}

TEST_F(DdcToolTest, ReadsCurrentAndMaximumBrightness) {
    fakeDdcutil("VCP 10 C 42 100\n");
    // Both verbs send the same getvcp request and differ in the field they take from the reply: 42
    // is the current value, 100 the maximum.
    for (const auto& [verb, expected] : {std::pair{"get", "42\n"}, {"max", "100\n"}}) {
        const ToolOutcome result = ddc({"display", "5", verb, "luminance"});
        EXPECT_EQ(result.exitCode, 0) << verb;
        EXPECT_EQ(result.out, expected) << verb;
        EXPECT_EQ(passedArguments(), QStringList({"--bus", "5", "getvcp", "10", "--brief"})) << verb;
    }
}

TEST_F(DdcToolTest, ChangesBrightnessRelativelyWithSignAndAmountApart) {
    fakeDdcutil("");
    // An unsigned amount counts as an increase, so "5" is sent as "+" and "5", just as "+12" is
    // sent as "+" and "12".
    for (const auto& [delta, sign, amount] :
         {std::tuple{"5", "+", "5"}, {"-5", "-", "5"}, {"+12", "+", "12"}}) {
        const ToolOutcome result = ddc({"display", "12", "chg", "luminance", delta});
        EXPECT_EQ(result.exitCode, 0) << delta;
        EXPECT_EQ(passedArguments(), QStringList({"--bus", "12", "setvcp", "10", sign, amount})) << delta;
    }
}

TEST_F(DdcToolTest, FailuresExitNonZeroWithTheReason) {
    fakeDdcutil("No monitor detected on bus /dev/i2c-5", 1);
    ToolOutcome result = ddc({"display", "5", "get", "luminance"});
    EXPECT_NE(result.exitCode, 0);
    // The fake prints on standard output, so the tool has to carry the reason from there to its
    // own standard error.
    EXPECT_TRUE(result.err.contains("No monitor detected on bus /dev/i2c-5")) << result.err.toStdString();

    fakeDdcutil("No /dev/i2c devices exist.", 1);
    result = ddc({"display", "list"});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains("No /dev/i2c devices exist.")) << result.err.toStdString();

    // Here ddcutil exits with 0, so the failure must come from reading the reply. Standard output
    // stays empty, so a caller cannot take an error for a value.
    fakeDdcutil("VCP 10 ERR\n");
    result = ddc({"display", "5", "max", "luminance"});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_FALSE(result.err.isEmpty());

    fakeDdcutil("Setvcp failed", 1);
    EXPECT_NE(ddc({"display", "5", "chg", "luminance", "5"}).exitCode, 0);

    result = ddc({"display", "list"}, dir_.filePath("missing-ddcutil"));
    EXPECT_NE(result.exitCode, 0);
    EXPECT_FALSE(result.err.isEmpty());
}

// A ddcutil that prints without end neither grows the tool nor floods the report: it is ended.
TEST_F(DdcToolTest, ADdcutilThatPrintsTooMuchIsEnded) {
    // This is 1,048,576 characters from a program that does end by itself, which tests the limit
    // on size apart from the case that never ends.
    fakeDdcutil(QString(1 << 20, 'e'), 1);
    ToolOutcome result = ddc({"display", "list"});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains("ddcutil: the tool printed too much"))
        << result.err.left(200).toStdString();
    EXPECT_LT(result.err.size(), 1024);

    QFile endless(dir_.filePath("endless"));
    ASSERT_TRUE(endless.open(QIODevice::WriteOnly));
    // With exec, yes takes the place of the shell, so the process the tool started is itself the
    // one that keeps printing.
    endless.write("#!/bin/sh\nexec yes\n");
    endless.close();
    endless.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    result = ddc({"display", "list"}, dir_.filePath("endless"));
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains("ddcutil: the tool printed too much"))
        << result.err.left(200).toStdString();
}

// Only a bus number or an encoded identity, and a plain integer, ever reach ddcutil.
TEST_F(DdcToolTest, MalformedCommandsNeverReachDdcutil) {
    // The fake would answer a valid request with success, so exit code 2 has to come from the
    // tool's own check of its arguments.
    fakeDdcutil("VCP 10 C 42 100\n");
    const QList<QStringList> malformed{
        {},
        {"display"},
        {"display", "5;reboot", "get", "luminance"},
        {"display", "--bus", "get", "luminance"},
        {"display", "-5", "get", "luminance"},
        {"display", "", "get", "luminance"},
        {"display", "5", "get", "contrast"},
        {"display", "5", "set", "luminance"},
        {"display", "5", "chg", "luminance", "5x"},
        {"display", "5", "chg", "luminance", "--help"},
        {"display", "5", "chg", "luminance"},
        {"display", "5", "get", "luminance", "extra"},
        {"display", "DEL:DELL U2720Q:ABC123", "get", "luminance"},
        {"display", "DEL:--help:ABC123", "get", "luminance"},
        {"display", "DEL:DELL", "get", "luminance"},
        {"display", "::", "get", "luminance"},
        {"display", "A:B:C:D", "get", "luminance"},
    };
    for (const QStringList& arguments : malformed) {
        // Removed before each command, so that arguments recorded for one command cannot be blamed
        // on the next.
        QFile::remove(dir_.filePath("args"));
        EXPECT_EQ(ddc(arguments).exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(passedArguments().isEmpty()) << arguments.join(' ').toStdString();
    }
}

}  // namespace
}  // namespace corvantis
