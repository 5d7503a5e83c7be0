// kadrelctl ftp download|upload: the program's FTP download and upload over
// the permanent link, on the settings of a settings file, for cron jobs and
// content pipelines.

#include "command.h"
#include "tool_settings.h"

#include "settings/net_keys.h"
#include "common/error.h"
#include "common/text_file.h"
#include "net/ftp_connection.h"
#include "net/ftp_transfers.h"
#include "ticker/html_export.h"
#include "ticker/string_block.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kadrel;

namespace {

const char *const usage = "ftp download [--file PATH] | ftp upload [--file PATH] [FILE...]";

// The page of the string the program starts with (SCEdit5), as the upload publishes it.
QString writePage(const Fields &fields, const QString &folder, const QTemporaryDir &work)
{
    // Loads the string file, writes its texts to a temporary copy and turns that copy into the
    // page. Both files lie in work, so the returned path is good only while the caller keeps that
    // folder alive.
    StringBlock block;
    block.replace({});
    // A relative name is taken from the folder of the settings file, not from the current one, so
    // a cron job finds it wherever it starts; an absolute name is used unchanged.
    const QString stringFile = QDir(folder).absoluteFilePath(fields.text(key::StartStringFile));
    block.LoadStrFile(stringFile, QDateTime::currentDateTime());
    const QString source = work.filePath(QStringLiteral("ftp.str"));
    const QString page = work.filePath(QString::fromLatin1(ftp::pageName));
    textfile::writeLines(source, block.texts());
    htmlexport::FileStrToHtml(source, page, QDateTime::currentDateTime());
    return page;
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QStringList args = arguments;
    QString path = kadrelctl::takeOption(args, QStringLiteral("--file"));
    if (path.isEmpty())
        path = kadrelctl::defaultSettingsPath();
    const QString verb = args.isEmpty() ? QString() : args.takeFirst();
    // download takes no arguments. With a stray one this is false, and the test below then ends in
    // the usage message.
    const bool download = verb == QLatin1String("download") && args.isEmpty();
    if (!download && verb != QLatin1String("upload")) {
        return kadrelctl::usageError(err, usage);
    }
    const QString folder = QFileInfo(path).absolutePath();
    kadrelctl::ToolSettings settings;
    // Refers into settings, so it shows the loaded values once load has run below.
    const Fields &fields = settings.fields;
    try {
        for (const QString &warning : settings.load(path))
            err << "ftp: " << warning << "\n";
        FtpClient client;
        if (download) {
            client.setAccount(ftpAccount(fields, receiveSide));
            const QString local = QDir(folder).absoluteFilePath(fields.text(key::FtpReceiveLocalFolder));
            // Checked before the client is asked to fetch anything, so a root user is refused
            // without a file having been transferred.
            for (const QString &written : {folder, local})
                if (const QString refused = kadrelctl::writeRefusal(written); !refused.isEmpty())
                    throw Error(refused);
            const ftp::DownloadRun done =
                ftp::download(client, fields.text(key::FtpReceiveRemoteFolder), local, ftp::downloadLimits(fields));
            // Names and replies come from the server: none may drive the terminal.
            for (const QString &name : done.fetched)
                out << "downloaded " << kadrelctl::printable(name) << "\n";
            for (const QString &name : done.skipped)
                err << "ftp: skipped \"" << kadrelctl::printable(name) << "\": it could leave the local folder\n";
            for (const QString &name : done.passedOver)
                err << "ftp: passed over \"" << kadrelctl::printable(name) << "\": not a file the server can send\n";
            for (const QString &text : done.refused)
                err << "ftp: " << kadrelctl::printable(text) << "\n";
            // Thrown only after the lists are printed, so files fetched before the failure are
            // still reported. Skipped, passed over or refused names alone leave the exit code at
            // 0.
            if (!done.error.isEmpty())
                throw Error(done.error);
            return 0;
        }
        QStringList files;
        // Names from the command line are resolved against the current directory, as a shell user
        // expects, unlike the paths in the settings.
        for (const QString &name : args)
            files.append(QFileInfo(name).absoluteFilePath());
        // Has to live until the upload has returned, because the page is sent from it; its
        // destructor removes the folder.
        QTemporaryDir work;
        const QString page = fields.isOn(key::FtpPublishString) ? writePage(fields, folder, work) : QString();
        client.setAccount(ftpAccount(fields, sendSide));
        const ftp::UploadRun done =
            ftp::upload(client, files, fields.text(key::FtpSendRemoteFolder), page, ftp::PageAfterError::Skip);
        for (const QString &name : done.stored)
            out << "uploaded " << name << "\n";
        // When both failed, the error of the files is the one reported.
        if (!done.error.isEmpty() || !done.pageError.isEmpty())
            throw Error(done.error.isEmpty() ? done.pageError : done.error);
        return 0;
    } catch (const Error &e) {
        out.flush();
        err << "ftp: " << kadrelctl::printable(e.text()) << "\n";
        return 1;
    }
}

const kadrelctl::CommandRegistrar registrar("ftp", usage, run);

} // namespace
