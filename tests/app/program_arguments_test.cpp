// The program itself, started as a user would start it: the toolkit must not read its options.
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace varnholt::test {
namespace {

TEST(ProgramArguments, TheToolkitReadsNoOptionFromTheCommandLine) {
    // Honoured, the options would start the window on the offscreen platform from a plugin
    // folder of the caller's choosing; ignored, the toolkit takes the platform the
    // environment names, which does not exist, and the program ends at once.
    const QString missing_platform = QStringLiteral("varnholt-no-such-platform");
    TempDir dir;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), missing_platform);
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QString::fromStdString(dir.str()));
    program.start(QStringLiteral(VARNHOLT_PROGRAM),
                  {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-platformpluginpath"),
                   QString::fromStdString(dir.str()), QStringLiteral("-style"), QStringLiteral("fusion")});
    ASSERT_TRUE(program.waitForStarted(30000));
    const bool ended = program.waitForFinished(30000);
    if (!ended) program.kill();
    ASSERT_TRUE(ended) << "the window started: the toolkit took the platform from the arguments";
    EXPECT_FALSE(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0);
    EXPECT_TRUE(program.readAllStandardError().contains(missing_platform.toUtf8()));
}

}  // namespace
}  // namespace varnholt::test
